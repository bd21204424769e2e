#include "cover/CoverFaultBox.h"

#include "platform/ErrorLog.h"
#include "platform/IMessageBoxes.h"
#include "platform/Platform.h"

#include <QObject>
#include <QSet>
#include <QTimer>

namespace CoverFaultBox {

namespace {

struct Boxes {
    QSet<QString> shown;  // number and folder of every fault that had its box
    bool open = false;
};

// Shared by every cover window of the run: a reload after the options does not bring the boxes back.
Boxes& boxes()
{
    static Boxes state;
    return state;
}

}  // namespace

void report(const Platform& platform, QObject* context, const CoverResolver::Fault& fault)
{
    const QString module = QStringLiteral("frmCover");
    ErrorLog::logError(platform, false, fault.number, fault.description, module, fault.procedure);
    if (!fault.box)
        return;
    Boxes& state = boxes();
    const QString key = QString::number(fault.number) + QLatin1Char('|') + fault.folder;
    if (state.open || state.shown.contains(key))
        return;
    state.shown.insert(key);
    const ErrorLog::Entry entry{QString::number(fault.number), fault.description, module, fault.procedure};
    const Platform* target = &platform;
    QTimer::singleShot(0, context, [target, text = ErrorLog::messageText(entry)] {
        Boxes& now = boxes();
        if (now.open)
            return;
        now.open = true;
        try {
            target->messages.show(text, ErrorLog::kAppTitle + QStringLiteral(" - ERROR"), IMessageBoxes::Critical,
                                  IMessageBoxes::Ok, false);
        } catch (...) {
        }
        now.open = false;
    });
}

void forgetShown()
{
    boxes().shown.clear();
}

}  // namespace CoverFaultBox

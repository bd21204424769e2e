#pragma once

#include "FakePorts.h"
#include "WindowTypes.h"
#include "app/WindowRegistry.h"

#include "desktop/CoverWindow.h"
#include "windows/AppWindow.h"
#include "app/AppStartup.h"

#include <QCoreApplication>

// A window of the program that is only there to be unloaded, raised or counted.
class TrayStubForm : public AppWindow {
public:
    TrayStubForm(AppContext& context, const QString& name, int& loads)
        : AppWindow(context, name)
        , m_loads(loads)
    {
        setWindowFlags(Qt::FramelessWindowHint | Qt::Tool);
        resize(40, 40);
    }
    void onLoad() override
    {
        ++m_loads;
        show();
    }

private:
    int& m_loads;
};

// The main and cover windows for real; case and notifier windows as stand-ins.
struct TrayFixture {
    TrayFixture()
    {
        t.player.present = true;
        t.windows.registerWindow<AppStartup>([](AppContext& c) {
            auto* made = new AppStartup(c);
            wireAppStartup(*made, c);
            return made;
        });
        t.windows.registerWindow<CoverWindow>([](AppContext& c) {
            auto* made = new CoverWindow(c);
            wireCoverWindow(*made, c);
            return made;
        });
        for (const QString& name :
             {QStringLiteral("CaseWindow"), QStringLiteral("NotifierBackdrop"), QStringLiteral("NotifierLabels")})
            t.windows.registerWindow(windowType(name),
                                     [this, name](AppContext& c) { return new TrayStubForm(c, name, loads[name]); });
    }

    AppStartup* loadIni()
    {
        t.windows.load<AppStartup>();
        return t.windows.get<AppStartup>();
    }
    CoverWindow* cover() const { return t.windows.get<CoverWindow>(); }
    AppWindow* caseWindow() const { return t.windows.window(CaseWindow::staticMetaObject); }
    // The notifier windows as a song change leaves them.
    void openNotifier()
    {
        t.windows.load<NotifierBackdrop>();
        t.windows.load<NotifierLabels>();
    }
    bool notifierRestarted() const
    {
        const CoverWindow* c = cover();
        return !t.windows.isLoaded<NotifierBackdrop>() && !t.windows.isLoaded<NotifierLabels>() && c != nullptr &&
               c->isNotifierPending();
    }
    // Unloaded windows go on the next turn of the event loop.
    static void settle() { QCoreApplication::processEvents(); }

    TestPlatform t;
    std::map<QString, int> loads;
};

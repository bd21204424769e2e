#include "desktop/CoverSearchDialog.h"

#include <QPointer>

#include "platform/IShell.h"
#include "platform/WindowPlacement.h"

#include <QApplication>
#include <QGuiApplication>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScreen>

#include <cmath>

namespace {

int px(double twips, double tpp)
{
    return static_cast<int>(std::lround(twips / tpp));
}

QFont arial(bool bold)
{
    QFont font(QStringLiteral("Arial"));
    font.setPointSizeF(8.25);
    font.setBold(bold);
    return font;
}

}  // namespace

CoverSearchDialog::CoverSearchDialog(IShell& shell, const QString& queryString, bool& rememberedYes, QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowTitleHint | Qt::WindowSystemMenuHint |
                          Qt::WindowCloseButtonHint)
    , m_remembered(rememberedYes)
    , m_queryString(queryString)
{
    setObjectName(QStringLiteral("frmSearchCover"));
    setWindowTitle(QStringLiteral("Cover Search"));
    // The program's own icon; taking it needs no other window.
    setWindowIcon(QApplication::windowIcon());
    setModal(true);

    const double tpp = WindowPlacement::twipsPerPixel(parent);
    setFixedSize(px(7215, tpp), px(1860, tpp));

    questionLabel = new QLabel(QStringLiteral("Do you want to continue the following search?"), this);
    questionLabel->setObjectName(QStringLiteral("lblQuestion"));
    questionLabel->setFont(arial(true));
    questionLabel->move(px(120, tpp), px(240, tpp));
    questionLabel->adjustSize();

    txSearch = new QLineEdit(queryString, this);
    txSearch->setObjectName(QStringLiteral("txSearch"));
    txSearch->setGeometry(px(120, tpp), px(600, tpp), px(6975, tpp), px(375, tpp));

    yesButton = new QPushButton(QStringLiteral(" Yes "), this);
    yesButton->setObjectName(QStringLiteral("cmdYes"));
    yesButton->setFont(arial(false));
    yesButton->setGeometry(px(5040, tpp), px(1320, tpp), px(975, tpp), px(315, tpp));
    noButton = new QPushButton(QStringLiteral(" No "), this);
    noButton->setObjectName(QStringLiteral("cmdNo"));
    noButton->setFont(arial(false));
    noButton->setGeometry(px(6120, tpp), px(1320, tpp), px(975, tpp), px(315, tpp));
    connect(yesButton, &QPushButton::clicked, this, &CoverSearchDialog::onYes);
    connect(noButton, &QPushButton::clicked, this, &CoverSearchDialog::onNo);

    if (const QScreen* screen = QGuiApplication::primaryScreen()) {
        const QRect area = screen->geometry();
        move(area.x() + (area.width() - width()) / 2, area.y() + (area.height() - height()) / 2);
    }
    shell.playQuestionSound();
}

void CoverSearchDialog::onYes()
{
    m_remembered = true;
    if (!txSearch->text().isEmpty())
        m_queryString = txSearch->text();
    accept();
}

void CoverSearchDialog::onNo()
{
    m_remembered = false;
    reject();
}

// Every way of closing ends here (buttons, close box, Escape): the remembered answer decides.
void CoverSearchDialog::done(int result)
{
    m_confirmed = m_remembered;
    QDialog::done(result);
}

std::optional<WebCoverRules::UserAnswer> CoverSearchDialog::ask(IShell& shell, const QString& keywords,
                                                                bool& rememberedYes, QWidget* window)
{
    const QPointer<QWidget> owner(window);
    // On the heap and watched: the dialog's own event loop may outlive the window that owns it.
    auto* dialog = new CoverSearchDialog(shell, keywords, rememberedYes, window);
    const QPointer<CoverSearchDialog> alive(dialog);
    dialog->exec();
    if (alive.isNull())
        return std::nullopt;
    WebCoverRules::UserAnswer answer{dialog->confirmed(), dialog->queryString()};
    delete dialog;
    if (window != nullptr && owner.isNull())
        return std::nullopt;
    return answer;
}

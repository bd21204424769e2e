/*
 * Builds a fixed-size modal dialog in twip-based geometry that asks whether to run a web cover
 * search with editable keywords. The Yes and No buttons write the shared remembered answer. done()
 * copies that answer into confirmed, whatever closed the dialog. ask() runs the dialog with exec()
 * and returns the answer and keywords only when both the dialog and its owning window survived.
 */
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

int px(double twips, double twipsPerPixel)
{
    // Rounds to the nearest pixel; 7215 twips at 15 twips per pixel is 481 pixels.
    return static_cast<int>(std::lround(twips / twipsPerPixel));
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

    // The ratio is measured on the parent window and used for every control below.
    const double twipsPerPixel = WindowPlacement::twipsPerPixel(parent);
    setFixedSize(px(7215, twipsPerPixel), px(1860, twipsPerPixel));

    m_question = new QLabel(QStringLiteral("Do you want to continue the following search?"), this);
    m_question->setObjectName(QStringLiteral("lblQuestion"));
    m_question->setFont(arial(true));
    m_question->move(px(120, twipsPerPixel), px(240, twipsPerPixel));
    m_question->adjustSize();

    m_keywords = new QLineEdit(queryString, this);
    m_keywords->setObjectName(QStringLiteral("txSearch"));
    m_keywords->setGeometry(px(120, twipsPerPixel), px(600, twipsPerPixel), px(6975, twipsPerPixel),
                            px(375, twipsPerPixel));

    m_yes = new QPushButton(QStringLiteral(" Yes "), this);
    m_yes->setObjectName(QStringLiteral("cmdYes"));
    m_yes->setFont(arial(false));
    m_yes->setGeometry(px(5040, twipsPerPixel), px(1320, twipsPerPixel), px(975, twipsPerPixel),
                       px(315, twipsPerPixel));
    m_no = new QPushButton(QStringLiteral(" No "), this);
    m_no->setObjectName(QStringLiteral("cmdNo"));
    m_no->setFont(arial(false));
    m_no->setGeometry(px(6120, twipsPerPixel), px(1320, twipsPerPixel), px(975, twipsPerPixel), px(315, twipsPerPixel));
    connect(m_yes, &QPushButton::clicked, this, &CoverSearchDialog::onYes);
    connect(m_no, &QPushButton::clicked, this, &CoverSearchDialog::onNo);

    if (const QScreen* screen = QGuiApplication::primaryScreen()) {
        const QRect area = screen->geometry();
        // Centred on the primary screen's full geometry, not on the owner's position.
        move(area.x() + (area.width() - width()) / 2, area.y() + (area.height() - height()) / 2);
    }
    // The sound plays once at construction, before the dialog is shown.
    shell.playQuestionSound();
}

void CoverSearchDialog::onYes()
{
    m_remembered = true;
    // An emptied box keeps the query passed in rather than searching for nothing.
    if (!m_keywords->text().isEmpty())
        m_queryString = m_keywords->text();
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
    // Closing by the close box or Escape changes no remembered answer, so the last Yes or No
    // repeats. On first use it is whatever the caller's bool held.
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
    // exec() can return after the dialog was deleted, for instance along with its parent; its
    // members are then not read.
    if (alive.isNull())
        return std::nullopt;
    WebCoverRules::UserAnswer answer{dialog->confirmed(), dialog->queryString()};
    // Deleted here, after the answer has been copied out.
    delete dialog;
    // Checked only when an owner was given; if that window went away during exec(), the answer is
    // discarded.
    if (window != nullptr && owner.isNull())
        return std::nullopt;
    return answer;
}

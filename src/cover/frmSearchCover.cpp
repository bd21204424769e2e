/*
 * Asks whether to go on with a cover search, showing the query in an editable box with Yes and No
 * buttons. The constructor builds a fixed-size modal dialog from twip measures, converting them
 * with the parent's twips-per-pixel ratio. It then centres the dialog on the primary screen and
 * plays the shell's question sound. Yes or No records the answer in m_remembered, and Yes also
 * takes a non-empty edited query. done() copies that answer to m_confirmed however the dialog
 * closes.
 */
#include "cover/frmSearchCover.h"

#include "shell/IShell.h"
#include "shell/modAPI.h"

#include <QApplication>
#include <QGuiApplication>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScreen>

#include <cmath>

namespace {

// Rounds half away from zero: at 15 twips per pixel, the 7215 x 1860 twip dialog becomes 481 x 124
// pixels.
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

frmSearchCover::frmSearchCover(IShell& shell, const QString& queryString, bool& rememberedYes, QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowTitleHint | Qt::WindowSystemMenuHint
                          | Qt::WindowCloseButtonHint)
    , m_remembered(rememberedYes)
    , m_queryString(queryString)
{
    setObjectName(QStringLiteral("frmSearchCover"));
    setWindowTitle(QStringLiteral("Cover Search"));
    // The program's own icon; taking it needs no other window.
    setWindowIcon(QApplication::windowIcon());
    setModal(true);

    const double tpp = modAPI::TwipsPerPixel(parent);
    setFixedSize(px(7215, tpp), px(1860, tpp));

    lblQuestion = new QLabel(QStringLiteral("Do you want to continue the following search?"), this);
    lblQuestion->setObjectName(QStringLiteral("lblQuestion"));
    lblQuestion->setFont(arial(true));
    lblQuestion->move(px(120, tpp), px(240, tpp));
    lblQuestion->adjustSize();

    txSearch = new QLineEdit(queryString, this);
    txSearch->setObjectName(QStringLiteral("txSearch"));
    txSearch->setGeometry(px(120, tpp), px(600, tpp), px(6975, tpp), px(375, tpp));

    cmdYes = new QPushButton(QStringLiteral(" Yes "), this);
    cmdYes->setObjectName(QStringLiteral("cmdYes"));
    cmdYes->setFont(arial(false));
    cmdYes->setGeometry(px(5040, tpp), px(1320, tpp), px(975, tpp), px(315, tpp));
    cmdNo = new QPushButton(QStringLiteral(" No "), this);
    cmdNo->setObjectName(QStringLiteral("cmdNo"));
    cmdNo->setFont(arial(false));
    cmdNo->setGeometry(px(6120, tpp), px(1320, tpp), px(975, tpp), px(315, tpp));
    connect(cmdYes, &QPushButton::clicked, this, &frmSearchCover::cmdYes_Click);
    connect(cmdNo, &QPushButton::clicked, this, &frmSearchCover::cmdNo_Click);

    // Centres on the full screen geometry, not the available area; without a primary screen the
    // dialog keeps its default position.
    if (const QScreen* screen = QGuiApplication::primaryScreen()) {
        const QRect area = screen->geometry();
        move(area.x() + (area.width() - width()) / 2, area.y() + (area.height() - height()) / 2);
    }
    shell.playQuestionSound();
}

void frmSearchCover::cmdYes_Click()
{
    m_remembered = true;
    // An emptied box keeps the query the dialog was given.
    if (!txSearch->text().isEmpty())
        m_queryString = txSearch->text();
    accept();
}

void frmSearchCover::cmdNo_Click()
{
    m_remembered = false;
    reject();
}

// Every way of closing ends here (buttons, close box, Escape): the remembered answer decides.
void frmSearchCover::done(int result)
{
    // Closing by the close box or Escape sets no new answer, so m_confirmed takes what
    // m_remembered already held: the value it started with unless a button changed it.
    m_confirmed = m_remembered;
    QDialog::done(result);
}

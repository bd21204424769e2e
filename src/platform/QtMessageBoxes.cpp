/*
 * Shows a modal QMessageBox for the IMessageBoxes port. It maps the port's icon and button choices
 * onto Qt's, and Qt's answer back onto the port's answer codes.
 */
#include "platform/QtMessageBoxes.h"

#include "platform/WindowPlacement.h"

#include <QLayout>
#include <QMessageBox>

int QtMessageBoxes::show(const QString& text, const QString& title, Icon icon, Buttons buttons, bool centred)
{
    QMessageBox box;
    box.setWindowTitle(title);
    box.setText(text);
    switch (icon) {
    case Critical:
        box.setIcon(QMessageBox::Critical);
        break;
    case Question:
        box.setIcon(QMessageBox::Question);
        break;
    case Exclamation:
        box.setIcon(QMessageBox::Warning);
        break;
    case Information:
        box.setIcon(QMessageBox::Information);
        break;
    case NoIcon:
        break;
    }
    switch (buttons) {
    case Ok:
        box.setStandardButtons(QMessageBox::Ok);
        break;
    case OkCancel:
        box.setStandardButtons(QMessageBox::Ok | QMessageBox::Cancel);
        break;
    case YesNo:
        box.setStandardButtons(QMessageBox::Yes | QMessageBox::No);
        break;
    case YesNoCancel:
        box.setStandardButtons(QMessageBox::Yes | QMessageBox::No | QMessageBox::Cancel);
        break;
    }
    box.setWindowFlag(Qt::WindowStaysOnTopHint, true);
    // The layout is activated and the size adjusted first, so box.size() is the final size that
    // gets centred in the work area.
    if (centred) {
        if (box.layout() != nullptr)
            box.layout()->activate();
        box.adjustSize();
        box.move(WindowPlacement::placeCentred(WindowPlacement::workArea(), box.size()));
    }
    switch (box.exec()) {
    case QMessageBox::Yes:
        return AnswerYes;
    case QMessageBox::No:
        return AnswerNo;
    case QMessageBox::Cancel:
        return AnswerCancel;
    default:
        // Ok, and any other result such as a box closed without pressing a button, answers Ok,
        // except in a Yes/No box, where it counts as No.
        return buttons == YesNo ? AnswerNo : AnswerOk;
    }
}

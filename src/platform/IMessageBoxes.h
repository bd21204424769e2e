#pragma once

#include <QString>

// Modal message boxes. Answers are the classic button codes, so callers compare with the same numbers
// on every platform.
class IMessageBoxes {
public:
    enum Icon { NoIcon, Critical, Question, Exclamation, Information };
    enum Buttons { Ok, OkCancel, YesNo, YesNoCancel };
    enum Answer { AnswerOk = 1, AnswerCancel = 2, AnswerYes = 6, AnswerNo = 7 };

    virtual ~IMessageBoxes() = default;
    // Shows the box (centred on the work area when asked) and waits; timers keep running meanwhile.
    virtual int show(const QString& text, const QString& title, Icon icon, Buttons buttons, bool centred) = 0;
};

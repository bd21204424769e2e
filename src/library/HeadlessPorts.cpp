/*
 * Writes each message box to standard error and answers No to questions, OK to the rest.
 */
#include "library/HeadlessPorts.h"

#include <cstdio>

int HeadlessPorts::show(const QString& text, const QString& title, Icon, Buttons buttons, bool)
{
    std::fprintf(stderr, "%s: %s\n", qUtf8Printable(title), qUtf8Printable(text));
    return buttons == YesNo || buttons == YesNoCancel ? AnswerNo : AnswerOk;
}

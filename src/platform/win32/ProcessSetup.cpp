#include "platform/ProcessSetup.h"

#include <QByteArray>
#include <QtGlobal>

void ProcessSetup::prepare()
{
    // A worker thread that ran a regular expression crashed at exit in this build, freeing the expression
    // engine's per-thread JIT stack. Orvella's expressions are short and run rarely: the interpreter does.
    qputenv("QT_ENABLE_REGEXP_JIT", "0");
}

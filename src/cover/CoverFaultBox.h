#pragma once

#include "cover/CoverResolver.h"

class QObject;
struct Platform;

// What the cover steps could not do reaches the user without burying them: every fault is a line in the
// error log, but the error box comes once per fault and folder while Orvella runs, and never while another
// of these boxes is open. A folder whose picture does not decode would otherwise raise a box at every song.
namespace CoverFaultBox {

// Logs the fault now under the window name "frmCover"; the box, when due and the fault wants one, opens from
// the event loop (never inside the caller's handler) and is dropped if `context` goes first.
void report(const Platform& platform, QObject* context, const CoverResolver::Fault& fault);

// Forgets which faults had their box (for tests).
void forgetShown();

}  // namespace CoverFaultBox

#pragma once

struct OptionsControls;
struct OptionsValues;

// Moves values between the options dialog's controls and its plain values. Fonts and colours live in the
// values (the dialog's own state); the controls only show them.
namespace OptionsBinding {

void show(const OptionsControls& controls, const OptionsValues& values);
// The swatches and the two samples, from the fonts and colours.
void showFonts(const OptionsControls& controls, const OptionsValues& values);
// Every check box, option, text and key from the controls; fonts and colours are left as they are.
void read(const OptionsControls& controls, OptionsValues& values);

}  // namespace OptionsBinding

#pragma once

#include "options/IChoosers.h"

// The choosers on Qt's own file, colour and font dialogs (not the desktop's, which cannot be placed).
class QtChoosers final : public IChoosers {
public:
    void setPlacement(const ChooserPlacement& placement) override { m_placement = placement; }
    QString openFile(QWidget* owner, const OpenFileRequest& request) override;
    qint64 chooseColor(QWidget* owner, qint64 initial, std::array<qint64, 16>& customColors, int mode) override;
    bool chooseFont(QWidget* owner, ChooserFont& font, qint64& color, int flags) override;

private:
    ChooserPlacement m_placement;
};

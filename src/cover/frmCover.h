#pragma once

#include "shell/Form.h"

#include <QLabel>
#include <QTimer>

#include <memory>

class WinampAPI;

// The cover window: the album cover on the desktop, and the song watcher behind it.
class frmCover : public Form {
    Q_OBJECT
public:
    explicit frmCover(AppContext& context);
    ~frmCover() override;

    void Form_Load() override;
    void Form_Unload() override;

    WinampAPI& winamp();

    // The picture area's design size in twips at factor 1 (157 x 152 pixels at 96 dpi).
    static constexpr double kDesignWidthTwips = 2355;
    static constexpr double kDesignHeightTwips = 2280;
    // "CaseSize" to the case size factor: "0.9" … "0.6", anything else 1.
    static double CaseFactorOf(const QString& caseSize);

    QLabel* picCover = nullptr;
    QTimer Timer1;
    QTimer tmrShow;
    QTimer tmrPlay;
    QTimer tmrPaused;
    QTimer tmrEnd;

private:
    void runLoad();
    void layoutWindow();

    std::unique_ptr<WinampAPI> m_winamp;
};

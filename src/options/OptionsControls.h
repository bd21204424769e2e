#pragma once

#include <QHash>
#include <QString>

#include <array>

class CaptionFrame;
class ColorSwatch;
class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QRadioButton;
class QWidget;
class TabStrip;
class WebSourceList;

// The options dialog's controls, as its page builder made them. Each control's object name is the name
// of the setting it shows ("Tray", "CaseSkin", "caseSize:0.9"), so tests and scripts find it by that.
struct OptionsControls {
    TabStrip* tabs = nullptr;
    std::array<QWidget*, 8> pages{};  // General, Case, Cover, Download, Font, Notifier, Winamp, About
    QPushButton* ok = nullptr;
    QPushButton* apply = nullptr;
    QPushButton* cancel = nullptr;
    QPushButton* help = nullptr;

    QHash<QString, QCheckBox*> flags;  // by setting name
    QCheckBox* ctrl = nullptr;
    QCheckBox* shift = nullptr;
    QComboBox* hotKey2 = nullptr;

    QLineEdit* caseSkin = nullptr;
    std::array<QRadioButton*, 5> caseSizes{};  // Default, Medium, Small, Smaller, Tiny
    QRadioButton* scanAny = nullptr;
    QRadioButton* scanPattern = nullptr;
    QRadioButton* stretch = nullptr;
    QRadioButton* ratio = nullptr;
    QLineEdit* altCover = nullptr;
    QLineEdit* noCover = nullptr;
    QLineEdit* searchingImage = nullptr;
    QLineEdit* winampPath = nullptr;
    QLineEdit* background = nullptr;
    QLineEdit* interval = nullptr;

    QPushButton* skinOpen = nullptr;
    QPushButton* skinDefault = nullptr;
    QPushButton* noCoverOpen = nullptr;
    QPushButton* noCoverDefault = nullptr;
    QPushButton* searchingOpen = nullptr;
    QPushButton* viewLog = nullptr;
    QPushButton* titleFont = nullptr;
    QPushButton* artistFont = nullptr;
    QPushButton* fontDefaults = nullptr;
    QPushButton* backgroundOpen = nullptr;
    QPushButton* backgroundDefault = nullptr;
    QPushButton* playerFind = nullptr;
    QPushButton* webSourceUp = nullptr;
    QPushButton* webSourceDown = nullptr;
    WebSourceList* webSources = nullptr;

    ColorSwatch* titleColor = nullptr;
    ColorSwatch* artistColor = nullptr;
    ColorSwatch* shadowColor = nullptr;
    ColorSwatch* shadowColorArt = nullptr;
    ColorSwatch* offset = nullptr;
    QLabel* titleSample = nullptr;
    QLabel* artistSample = nullptr;
    QLabel* version = nullptr;
};

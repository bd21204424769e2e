#pragma once

#include "web/WebCoverRules.h"

#include <optional>

#include <QDialog>

class IShell;
class QLabel;
class QLineEdit;
class QPushButton;

// "Cover Search": lets the user confirm or edit the keywords before a web cover search.
class CoverSearchDialog : public QDialog {
    Q_OBJECT
public:
    // rememberedYes is the answer kept from one showing to the next (application-wide); the close box
    // repeats it.
    CoverSearchDialog(IShell& shell, const QString& queryString, bool& rememberedYes, QWidget* parent = nullptr);

    // After closing: whether to search, and the keywords (edited, or as given when the box was emptied).
    bool confirmed() const { return m_confirmed; }
    const QString& queryString() const { return m_queryString; }

    void done(int result) override;

    // Shows the dialog modally, owned by window; nothing when it or the window went away while it was open.
    static std::optional<WebCoverRules::UserAnswer> ask(IShell& shell, const QString& keywords, bool& rememberedYes,
                                                        QWidget* window);

    // The dialog's controls, for looking at what it shows and pressing its buttons.
    QLabel* questionLabel() const { return m_question; }
    QLineEdit* keywordsEdit() const { return m_keywords; }
    QPushButton* yesButton() const { return m_yes; }
    QPushButton* noButton() const { return m_no; }

private:
    void onYes();
    void onNo();

    QLabel* m_question = nullptr;
    QLineEdit* m_keywords = nullptr;
    QPushButton* m_yes = nullptr;
    QPushButton* m_no = nullptr;

    bool& m_remembered;
    bool m_confirmed = true;
    QString m_queryString;
};

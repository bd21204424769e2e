#pragma once

#include "shell/AppContext.h"

#include <QWidget>

// A window of the program. Loading creates it and runs Form_Load; unloading runs Form_Unload and
// destroys it (FormHolder does both).
class Form : public QWidget {
    Q_OBJECT
public:
    Form(AppContext& context, const QString& formName, QWidget* parent = nullptr);

    virtual void Form_Load() {}
    virtual void Form_Unload() {}

protected:
    AppContext& m_ctx;
};

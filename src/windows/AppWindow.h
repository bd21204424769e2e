#pragma once

#include "platform/AppContext.h"

#include <QWidget>

// A window of the program. Loading creates it and runs onLoad; unloading runs onUnload and
// destroys it (WindowHolder does both).
class AppWindow : public QWidget {
    Q_OBJECT
public:
    AppWindow(AppContext& context, const QString& formName, QWidget* parent = nullptr);

    virtual void onLoad() {}
    virtual void onUnload() {}

protected:
    AppContext& m_ctx;
};

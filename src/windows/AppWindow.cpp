/*
 * Builds the widget with the shared context and names it after its form.
 */
#include "windows/AppWindow.h"

AppWindow::AppWindow(AppContext& context, const QString& formName, QWidget* parent)
    : QWidget(parent)
    , m_ctx(context)
{
    setObjectName(formName);
}

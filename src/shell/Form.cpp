/*
 * Stores the context and names the widget after its form.
 */
#include "shell/Form.h"

Form::Form(AppContext& context, const QString& formName, QWidget* parent)
    : QWidget(parent)
    , m_ctx(context)
{
    setObjectName(formName);
}

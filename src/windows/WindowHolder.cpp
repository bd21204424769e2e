#include "windows/WindowHolder.h"

#include "windows/AppWindow.h"

#include <QTimer>

WindowHolder::~WindowHolder()
{
    for (const QPointer<AppWindow>& form : std::as_const(m_loaded))
        delete form.data();
}

void WindowHolder::registerWindow(const QString& name, Factory factory)
{
    m_factories.insert(name, std::move(factory));
}

AppWindow* WindowHolder::load(const QString& name)
{
    if (AppWindow* loaded = form(name))
        return loaded;
    const auto factory = m_factories.constFind(name);
    if (factory == m_factories.cend() || m_context == nullptr)
        return nullptr;
    AppWindow* created = (*factory)(*m_context);
    if (created == nullptr)
        return nullptr;
    m_loaded.insert(name, created);
    created->onLoad();
    return form(name);
}

void WindowHolder::unload(const QString& name)
{
    const auto it = m_loaded.find(name);
    if (it == m_loaded.end())
        return;
    // Taken out first, so an unload step that unloads this form again finds nothing to do.
    QPointer<AppWindow> leaving = it.value();
    m_loaded.erase(it);
    if (leaving) {
        leaving->onUnload();
        if (leaving) {
            leaving->hide();
            leaving->deleteLater();
        }
    }
    // Checked once control is back in the event loop: a reload unloads every window and loads one again.
    if (m_loaded.isEmpty())
        QTimer::singleShot(0, this, [this] {
            if (m_loaded.isEmpty())
                emit lastUnloaded();
        });
}

bool WindowHolder::isLoaded(const QString& name) const
{
    return form(name) != nullptr;
}

AppWindow* WindowHolder::form(const QString& name) const
{
    const auto it = m_loaded.constFind(name);
    return it == m_loaded.cend() ? nullptr : it.value().data();
}

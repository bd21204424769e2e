#include "windows/WindowHolder.h"

#include "windows/AppWindow.h"

#include <QTimer>

WindowHolder::~WindowHolder()
{
    for (const QPointer<AppWindow>& window : std::as_const(m_loaded))
        delete window.data();
}

void WindowHolder::registerFactory(const QMetaObject& type, Factory factory)
{
    m_factories.insert(&type, std::move(factory));
}

AppWindow* WindowHolder::load(const QMetaObject& type)
{
    if (AppWindow* loaded = window(type))
        return loaded;
    const auto factory = m_factories.constFind(&type);
    if (factory == m_factories.cend() || m_context == nullptr)
        return nullptr;
    AppWindow* created = (*factory)(*m_context);
    if (created == nullptr)
        return nullptr;
    m_loaded.insert(&type, created);
    created->onLoad();
    return window(type);
}

void WindowHolder::unload(const QMetaObject& type)
{
    const auto it = m_loaded.find(&type);
    if (it == m_loaded.end())
        return;
    // Taken out first, so an unload step that unloads this window again finds nothing to do.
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

AppWindow* WindowHolder::window(const QMetaObject& type) const
{
    const auto it = m_loaded.constFind(&type);
    return it == m_loaded.cend() ? nullptr : it.value().data();
}

QList<AppWindow*> WindowHolder::loaded() const
{
    QList<AppWindow*> windows;
    for (const QPointer<AppWindow>& window : m_loaded)
        if (window)
            windows.append(window.data());
    return windows;
}

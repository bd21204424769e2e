#pragma once

#include "platform/AppContext.h"

#include <QHash>
#include <QObject>
#include <QPointer>

#include <functional>

class AppWindow;

// Owns at most one instance of each form, by the form's name, and answers whether it is loaded.
class WindowHolder : public QObject {
    Q_OBJECT
public:
    using Factory = std::function<AppWindow*(AppContext&)>;

    WindowHolder() = default;
    ~WindowHolder() override;

    void setContext(AppContext* context) { m_context = context; }
    void registerWindow(const QString& name, Factory factory);

    // Loads the form unless it is loaded already; answers the form, or null when its own load unloaded it.
    AppWindow* load(const QString& name);
    // Runs the form's unload and destroys it; a form that is not loaded is left alone.
    void unload(const QString& name);
    bool isLoaded(const QString& name) const;
    AppWindow* form(const QString& name) const;

    template <class T> T* get(const QString& name) const { return qobject_cast<T*>(form(name)); }

signals:
    // The last loaded form has been unloaded: the application ends.
    void lastUnloaded();

private:
    AppContext* m_context = nullptr;
    QHash<QString, Factory> m_factories;
    QHash<QString, QPointer<AppWindow>> m_loaded;
};

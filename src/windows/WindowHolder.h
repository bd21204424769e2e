#pragma once

#include "platform/AppContext.h"

#include <QHash>
#include <QObject>
#include <QPointer>

#include <functional>

class AppWindow;

// Owns at most one instance of each window class, reached by its type, and answers whether it is loaded.
class WindowHolder : public QObject {
    Q_OBJECT
public:
    using Factory = std::function<AppWindow*(AppContext&)>;

    WindowHolder() = default;
    ~WindowHolder() override;

    void setContext(AppContext* context) { m_context = context; }

    // The factory makes the window of class T (tests may stand a plain window in for it).
    template <class T> void registerWindow(Factory factory)
    {
        registerFactory(T::staticMetaObject, std::move(factory));
    }
    // Loads the window unless it is loaded already; answers it, or null when its own load unloaded it.
    template <class T> T* load() { return qobject_cast<T*>(load(T::staticMetaObject)); }
    // Runs the window's unload and destroys it; a window that is not loaded is left alone.
    template <class T> void unload() { unload(T::staticMetaObject); }
    template <class T> bool isLoaded() const { return window(T::staticMetaObject) != nullptr; }
    template <class T> T* get() const { return qobject_cast<T*>(window(T::staticMetaObject)); }

    // The loaded window in T's place as a plain window, for callers that only place, show or raise it (a test
    // may stand a plain window in for T).
    template <class T> AppWindow* windowFor() const { return window(T::staticMetaObject); }
    template <class T> AppWindow* loadWindow() { return load(T::staticMetaObject); }

    // The same by the window's class, for callers that do not see the class itself.
    void registerWindow(const QMetaObject& type, Factory factory) { registerFactory(type, std::move(factory)); }
    AppWindow* load(const QMetaObject& type);
    void unload(const QMetaObject& type);
    AppWindow* window(const QMetaObject& type) const;
    bool isLoaded(const QMetaObject& type) const { return window(type) != nullptr; }
    // Every loaded window, in no particular order.
    QList<AppWindow*> loaded() const;

signals:
    // The last loaded window has been unloaded: the application ends.
    void lastUnloaded();

private:
    void registerFactory(const QMetaObject& type, Factory factory);

    AppContext* m_context = nullptr;
    QHash<const QMetaObject*, Factory> m_factories;
    QHash<const QMetaObject*, QPointer<AppWindow>> m_loaded;
};

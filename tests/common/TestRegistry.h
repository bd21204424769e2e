#pragma once

#include <QObject>

#include <functional>
#include <memory>
#include <vector>

// Test classes register themselves so one executable per subsystem can run them all.
namespace TestRegistry {

using Factory = std::function<std::unique_ptr<QObject>()>;

std::vector<Factory>& factories();

struct Registrar {
    explicit Registrar(Factory factory) { factories().push_back(std::move(factory)); }
};

}  // namespace TestRegistry

#define ORVELLA_TEST(Class)                                                                                            \
    namespace {                                                                                                        \
    const TestRegistry::Registrar registrar_##Class([] { return std::unique_ptr<QObject>(new Class); });               \
    }

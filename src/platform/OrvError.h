#pragma once

#include <QString>

#include <exception>

// A failure raised to the caller with the classic error number and description, for the error log.
class OrvError : public std::exception {
public:
    OrvError(int number, QString description)
        : m_number(number)
        , m_description(std::move(description))
        , m_what(m_description.toUtf8())
    {
    }
    int number() const { return m_number; }
    const QString& description() const { return m_description; }
    const char* what() const noexcept override { return m_what.constData(); }

private:
    int m_number;
    QString m_description;
    QByteArray m_what;
};

#pragma once

#include <QString>

#include <stdexcept>

// An error a handler raises; the window shows it in the application's
// standard error box and goes on.
class OrvoError : public std::runtime_error
{
public:
    explicit OrvoError(const QString &message)
        : std::runtime_error(message.toStdString())
        , m_message(message)
    {
    }

    QString message() const { return m_message; }

private:
    QString m_message;
};

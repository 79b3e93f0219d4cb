#pragma once
// The platform's exception kinds. Every error the module raises carries the
// user's text; a silent abort is its own type and shows nothing.

#include <QString>
#include <exception>
#include <string>

class Exception : public std::exception {
public:
    explicit Exception(QString message) : m_message(std::move(message)), m_utf8(m_message.toStdString()) {}
    const QString &Message() const { return m_message; }
    const char *what() const noexcept override { return m_utf8.c_str(); }
private:
    QString m_message;
    std::string m_utf8;
};

// Silent abort: cancels what is running and shows nothing.
class EAbort : public Exception {
public:
    EAbort() : Exception(QStringLiteral("Operation aborted")) {}
};
[[noreturn]] void Abort();

class EConvertError : public Exception { using Exception::Exception; };
class EInOutError : public Exception { using Exception::Exception; };
class EDatabaseError : public Exception { using Exception::Exception; };
class ENotSupported : public Exception { using Exception::Exception; };

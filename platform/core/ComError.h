#pragma once

#include <QString>
#include <exception>
#include <string>

namespace platform {

// The raised error of the component world: a number, the routine or text that
// raised it (source) and a description. Thrown by value, caught by reference.
class ComError : public std::exception {
public:
    ComError(qint32 number, QString source, QString description);

    qint32 Number() const { return m_number; }
    const QString& Source() const { return m_source; }
    const QString& Description() const { return m_description; }

    const char* what() const noexcept override { return m_what.c_str(); }

private:
    qint32 m_number;
    QString m_source;
    QString m_description;
    std::string m_what;
};

// Well-known error numbers.
namespace errors {
constexpr qint32 InvalidProcedureCall = 5;
constexpr qint32 Overflow = 6;
constexpr qint32 DivisionByZero = 11;
constexpr qint32 TypeMismatch = 13;  // a value that is not of the type asked for
constexpr qint32 ObjectDoesNotSupportAction = 445;  // state does not allow the call
constexpr qint32 KeyAlreadyAssociated = 457;  // duplicate key in a keyed list
constexpr qint32 InterfaceErrorBase = static_cast<qint32>(0x80040000u);
constexpr qint32 StringTooLong = static_cast<qint32>(0x80040000u + 1001);  // 0x800403E9
}  // namespace errors

}  // namespace platform

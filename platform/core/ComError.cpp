/*
 * Words the error's text once, in the constructor, so the noexcept what() only hands out a stored
 * pointer.
 */
#include "platform/core/ComError.h"

namespace platform {

ComError::ComError(qint32 number, QString source, QString description)
    : m_number(number), m_source(std::move(source)), m_description(std::move(description))
{
    m_what = QStringLiteral("Error %1 (%2): %3").arg(m_number).arg(m_source, m_description).toStdString();
}

}  // namespace platform

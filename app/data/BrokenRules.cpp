#include "data/BrokenRules.h"

namespace {
// The bullet of the Windows Latin-1 code page (character 149).
const QChar kBullet(0x2022);
const QString kLineBreak = QStringLiteral("\r\n");
}  // namespace

QString BrokenRules::BrokenRulesString(bool blnBullets) const
{
    QString result;
    for (const auto& entry : m_rules) {
        if (blnBullets)
            result += kBullet + QStringLiteral("  ");
        result += entry.value + kLineBreak + kLineBreak;
    }
    return result;
}

void BrokenRules::RuleBroken(const QString& Rule, bool IsBroken, QString& ErrHandleString)
{
    if (ErrHandleString.isEmpty())
        ErrHandleString = QStringLiteral("< No Description Given #%1  (%2) >").arg(Count()).arg(Rule);
    if (IsBroken) {
        // A rule already listed keeps its first description.
        if (!m_rules.Contains(Rule))
            m_rules.Add(ErrHandleString, Rule);
        emit BrokenRule();
        return;
    }
    m_rules.Remove(Rule);
    if (m_rules.IsEmpty())
        emit NoBrokenRules();
}

#pragma once

#include "platform/core/KeyedList.h"

#include <QObject>
#include <QString>

// The broken validation rules of one entity record: rule name (compared
// without regard to letter case) to description, in the order added.
// Never raises: its own failures are ignored.
class BrokenRules : public QObject {
    Q_OBJECT
public:
    explicit BrokenRules(QObject* parent = nullptr) : QObject(parent) { }

    // Each rule's description in order; with bullets each entry starts with a
    // bullet and two spaces. Every entry ends with two line breaks.
    QString BrokenRulesString(bool blnBullets) const;

    // Marks `Rule` broken (adds it unless listed; raises BrokenRule) or mended
    // (removes it; raises NoBrokenRules when the list is then empty). An empty
    // ErrHandleString is filled in with a made-up description.
    void RuleBroken(const QString& Rule, bool IsBroken, QString& ErrHandleString);
    void RuleBroken(const QString& Rule, bool IsBroken)
    {
        QString description;
        RuleBroken(Rule, IsBroken, description);
    }

    qint16 Count() const { return static_cast<qint16>(m_rules.Count()); }

signals:
    void BrokenRule();
    void NoBrokenRules();

private:
    platform::KeyedList<QString> m_rules;
};

#pragma once

#include "platform/core/Currency.h"

#include <QWidget>

class QFrame;
class QLabel;
class QPushButton;
class QTreeWidget;

// The schedule of costs of one item as a list with its totals and its Add,
// Remove and Edit buttons. Setting PennetID fills it; each entry is added or
// edited in the cost entry dialog and written when it is saved.
class uscCostSchedule : public QWidget {
    Q_OBJECT
private:
    // Controls, each named after its member.
    QTreeWidget* lstCosts = nullptr;
    QPushButton* cmdAdd = nullptr;
    QPushButton* cmdRemove = nullptr;
    QPushButton* cmdEdit = nullptr;
    QLabel* Label1 = nullptr;
    QLabel* lblTotBudget = nullptr;
    QLabel* Label2 = nullptr;
    QLabel* lblTotActual = nullptr;
    QFrame* Line1 = nullptr;
    QLabel* Label3 = nullptr;
    QLabel* lblBalance = nullptr;

public:
    explicit uscCostSchedule(QWidget* parent = nullptr);
    ~uscCostSchedule() override;

    qint32 PennetID() const { return m_pennetId; }
    void SetPennetID(qint32 id);
    void PopulateCostSchedule();
    void UpdateColors();
    void SetBackgroundColorsUserControl();

    platform::Currency TotalBudget() const { return m_budget; }
    platform::Currency TotalActual() const { return m_actual; }

private:
    void cmdAdd_Click();
    void cmdEdit_Click();
    void cmdRemove_Click();

    qint32 m_pennetId = 0;
    platform::Currency m_budget;
    platform::Currency m_actual;
};

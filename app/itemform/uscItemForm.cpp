#include "itemform/uscItemForm.h"

#include "data/CItem.h"
#include "shell/frmLoading.h"

#include <QLabel>
#include <QVBoxLayout>

uscItemForm::uscItemForm(QWidget* parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("uscItemForm1"));
    auto* layout = new QVBoxLayout(this);
    lblItem = new QLabel(this);
    lblItem->setObjectName(QStringLiteral("lblItem"));
    lblItem->setWordWrap(true);
    layout->addWidget(lblItem, 0, Qt::AlignTop);
    AddStartupPercentage(5);
}

void uscItemForm::Initialise() { m_blank = true; }

void uscItemForm::PopulateData() { m_blank = false; }

void uscItemForm::PopulateCaptionSet() {}
void uscItemForm::PopulateCategory() {}
void uscItemForm::PopulateSubCategory() {}
void uscItemForm::PopulateMedium() {}
void uscItemForm::PopulateLocation() {}
void uscItemForm::PopulateArtist() {}

void uscItemForm::Use(std::shared_ptr<CItem>& item)
{
    m_item = item;
    m_refreshScroller = false;
    lblItem->setText(item ? item->Title() : QString());
    EnableApply(false);
}

void uscItemForm::SetCategory() {}
void uscItemForm::SetSubCategory() {}
void uscItemForm::SetMedium() {}
void uscItemForm::SetLocation() {}
void uscItemForm::SetArtist() {}

void uscItemForm::EnableApply(bool enable)
{
    m_applyEnabled = enable;
    emit ApplyEnabledChanged(enable);
}

bool uscItemForm::CheckConstraints() { return true; }

void uscItemForm::Apply()
{
    if (!m_item || !CheckConstraints())
        return;
    m_item->ApplyEdit();
    m_item->BeginEdit();
    emit ApplyStarted(true);
    emit Saved();
    m_refreshScroller = false;
    EnableApply(false);
}

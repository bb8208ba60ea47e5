#pragma once

#include <QWidget>
#include <memory>

class CItem;
class QLabel;

// The item form of the main window: shows the current item and writes the
// collector's edits back into it. This first form carries the members the
// shell drives; the page itself arrives with the HTML item form.
class uscItemForm : public QWidget {
    Q_OBJECT
public:
    explicit uscItemForm(QWidget* parent = nullptr);

    void Initialise();
    bool BlankItemForm() const { return m_blank; }
    void PopulateData();
    void PopulateCaptionSet();
    void PopulateCategory();
    void PopulateSubCategory();
    void PopulateMedium();
    void PopulateLocation();
    void PopulateArtist();

    // Binds the item to show; the form may hand back the same reference.
    void Use(std::shared_ptr<CItem>& item);
    std::shared_ptr<CItem> BoundItem() const { return m_item; }

    void SetCategory();
    void SetSubCategory();
    void SetMedium();
    void SetLocation();
    void SetArtist();

    // Enables or disables Apply; the main window follows with its Apply tool
    // and the order combo (ApplyEnabledChanged).
    void EnableApply(bool enable);
    bool ApplyEnabled() const { return m_applyEnabled; }
    bool CheckConstraints();
    void Apply();

    bool TitleOrGenreChanged() const { return m_refreshScroller; }
    void SetRefreshScroller(bool refresh) { m_refreshScroller = refresh; }

signals:
    void Changed();
    void ApplyStarted(bool stored);
    void Saved();
    void ApplyEnabledChanged(bool enabled);

private:
    QLabel* lblItem;
    std::shared_ptr<CItem> m_item;
    bool m_blank = true;
    bool m_applyEnabled = false;
    bool m_refreshScroller = false;
};

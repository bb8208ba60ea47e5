#pragma once

#include <QDialog>
#include <QString>

class QGroupBox;
class QPushButton;
class QTableView;
class FreeTextResults;
class uscTitleBar;

// The textual search's results window: finds the current collection's items
// whose texts or look-up names contain one expression and shows them in a
// grid with the matching cells red. Loaded on first use and kept, hidden,
// until close-down, so that its last results can be shown again.
class frmFreeText : public QDialog {
    Q_OBJECT
private:
    // Controls, each named after its member.
    uscTitleBar* uscTitleBar1 = nullptr;
    QGroupBox* fraResults = nullptr;
    QTableView* Grid1 = nullptr;
    QPushButton* cmdSelect = nullptr;
    QPushButton* cmdNewSearch = nullptr;
    QPushButton* cmdClose = nullptr;

public:
    // The window, loaded on first use.
    static frmFreeText& Instance();
    // The loaded window, or nullptr.
    static frmFreeText* Loaded();
    // Unloads the window (close-down).
    static void Unload();

    // The expression, stored upper-cased.
    void SetSearchText(const QString& text) { m_searchText = text.toUpper(); }
    QString SearchText() const { return m_searchText; }
    // True when the last search found an item; the shell resets it.
    bool MatchesFound() const;
    void SetMatchesFound(bool found);

    // Runs the query for SearchText over the current collection and refills
    // the grid from row 1.
    void Search();
    // Cuts the grid back to its header and one empty row.
    void CutBackGrid();

    // The statement of the search over one collection; bind the pattern
    // ("%" + text + "%") once.
    static QString SearchStatement(long collectionId);
    static constexpr int kColumns = 13;
    // The design widths of the title column and of the others, in twips.
    static constexpr int kTitleWidth = 3050;
    static constexpr int kFieldWidth = 1500;
    // The number of fields the statement tests, one pattern parameter each.
    static constexpr int kTestedFields = 12;
    // The colour of a matching cell (0x00BBGGRR 0x0000FF) and of the others.
    static const QColor kMatchColour;
    static const QColor kPlainColour;

    // The textual search: asks for the expression and runs it, from the menu
    // and from the New Search button.
    static void FreeTextSearch();
    // Runs a search for a text already asked for and shows the window when
    // it found items.
    static void SearchFor(const QString& text);
    // Shows the window with its last results.
    static void ShowResults();

    void Grid1_DblClick();
    void cmdNewSearch_Click();
    void cmdClose_Click();

public slots:
    void reject() override;

protected:
    void showEvent(QShowEvent* event) override;

private:
    explicit frmFreeText(QWidget* parent = nullptr);
    ~frmFreeText() override;
    void SetupResultsGrid();
    void FitColumns();
    // Shows the window modally, and again after each New Search that found items.
    static void RunWindow(frmFreeText& window);

    FreeTextResults* m_results = nullptr;  // Grid1's rows
    QString m_searchText;
    QString m_pendingText;  // a New Search's expression, run once the show ends
};

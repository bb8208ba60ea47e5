#pragma once

#include "data/ChildRecordSupport.h"
#include "data/EntityList.h"

#include <QString>

struct MediaFileState {
    qint32 ID = 0;
    qint32 PennetID = 0;
    QString Title = QString(50, QLatin1Char(' '));
    QString Type;
    QString Description = QString(255, QLatin1Char(' '));
    QString Path = QString(255, QLatin1Char(' '));
};

// A row of Clips or Documents: a file of an item with a title, a type and a
// description. The texts are held at their column widths, filled with blanks.
// CClip and CDocument differ only in the table and in how they keep the type.
class CMediaFile : public FixedWidthRecord<MediaFileState> {
    Q_OBJECT
public:
    static constexpr int kTitleWidth = 50;
    static constexpr int kTextWidth = 255;

    void SetPath(const QString& v) { WriteFixed(m_state.Path, v, LengthLimit::AsSource(kTextWidth)); }
    void SetDescription(const QString& v) { WriteFixed(m_state.Description, v, LengthLimit::AsSource(kTextWidth)); }
    void SetTitle(const QString& v) { WriteFixed(m_state.Title, v, LengthLimit::AsSource(kTitleWidth)); }
    void SetPennetID(qint32 v) { Write(m_state.PennetID, v); }
    void SetID(qint32 v) { Write(m_state.ID, v); }

    QString Path() const { return m_state.Path.trimmed(); }
    QString Description() const { return m_state.Description.trimmed(); }
    QString Title() const { return m_state.Title.trimmed(); }
    qint32 PennetID() const { return m_state.PennetID; }
    qint32 ID() const { return m_state.ID; }

    // Reads the row; a missing row or a Null where the record takes none
    // raises, and the record stays new.
    void Load(qint32 id);

protected:
    explicit CMediaFile(QString table) : m_table(std::move(table)) { }

    // The type as read from the row (Type column), and as written by a save.
    virtual QString TypeFromRow(const platform::db::Recordset& rs) const = 0;
    virtual QString TypeToSave() = 0;

    void SaveRecord() override;
    void DeleteObject() override;

private:
    QString m_table;
};

// The clips or documents of one item. Load keys each member "K" followed by
// its ID; Add adds without a key.
template <typename Record>
class MediaFileList : public EntityList<Record> {
public:
    using EntityList<Record>::RemoveAll;

    // The number of the item's rows in the database.
    qint32 Count2(qint32 PennetID) const { return ChildRecords::CountForPennet(Record::kTable, PennetID); }

    // Adds the item's rows in the order the database gives them.
    void Load(qint32 PennetID)
    {
        this->LoadIds(
            ChildRecords::IdsForPennet(Record::kTable), {PennetID}, [](Record& record, qint32 id) { record.Load(id); },
            [](const Record& record) { return QStringLiteral("K%1").arg(record.ID()); });
    }

protected:
    QString KeyFor(const Record&) const override { return QString(); }
};

/*
 * Gives the SELECT of the custom inventory report as one fixed string. It starts from Items and
 * reaches artist, location, category, subcategory, medium, present valuation and default
 * photograph through LEFT JOINs, so an item that lacks one of them still appears.
 */
#include "data/ReportQueries.h"

namespace ReportQueries {

QString CustomInventory()
{
    // Category, SubCategory and Medium are matched on CollectionID as well as on their ID. The
    // nested IIf turns the unit code into its label: 'E' gives (m), 'M' gives (mm), and a code
    // outside the four, or none, gives (cm). The trailing space lets a clause be appended
    // directly.
    return QStringLiteral(
        "SELECT Items.CollectionID, Items.ID, Trim([Items].[InventoryNumber]) AS InventoryNumber, Artists.Name As "
        "Artist, "
        "Items.GeneralNotes, Items.Title, Items.Signed, Items.Signage, Items.Archived, Items.HistoryNotes, "
        "Category.Category,"
        "SubCategory.SubCategory, Location.Location, Items.AlarmCode, Items.DimensionsHeight, Items.DimensionsWidth, "
        "Items.DimensionsDepth, IIf ([DimensionsUnits] ='C','(cm)',IIf(DimensionsUnits='E','(m)', "
        "IIf(DimensionsUnits='I','(in)', IIf(DimensionsUnits='M','(mm)','(cm)' )))) As DimensionsUnits , "
        "Items.DimensionsDetails, Items.SaleDetails, Items.OriginalDate, Items.OriginalDateAnnual, DefaultPhotos.Path, "
        "DefaultPhotos.Title AS PhotographTitle, IIf(IsNull([amount]),'(none)',[amount]) AS TrueAmount, "
        "Report_Present_Valuations.AmountUpper, Medium.Medium "
        "FROM ((((((Items LEFT JOIN Artists ON Items.Artist = Artists.ID) LEFT JOIN Location ON Items.Location = "
        "Location.ID) LEFT JOIN CATEGORY ON (Items.CollectionID = Category.CollectionID) AND (Items.Category = "
        "Category.ID)) LEFT JOIN SUBCATEGORY ON (Items.CollectionID = SubCategory.CollectionID) AND (Items.Subcategory "
        "= "
        "SubCategory.ID)) LEFT JOIN Medium ON (Items.CollectionID = Medium.CollectionID) And (Items.Medium = "
        "Medium.ID)) LEFT JOIN Report_Present_Valuations ON Items.ID = Report_Present_Valuations.PennetID) LEFT JOIN "
        "DefaultPhotos ON Items.ID = DefaultPhotos.PennetID ");
}

}  // namespace ReportQueries

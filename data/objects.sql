-- The catalogue database: tables, saved queries and the rows it ships with.
-- Text columns compare and sort without regard to letter case (JETTEXT);
-- widths are enforced by the <column>_width checks. Boolean columns are
-- normalised to -1/0 by triggers the build adds.
PRAGMA encoding = 'UTF-8';

CREATE TABLE [Items] (
  [ID] INTEGER PRIMARY KEY AUTOINCREMENT,
  [CollectionID] LONG NOT NULL DEFAULT 0,
  [Title] TEXT(50) NOT NULL DEFAULT '' COLLATE JETTEXT CONSTRAINT Title_width CHECK (length([Title]) <= 50),
  [InventoryNumber] TEXT(50) NOT NULL DEFAULT '' COLLATE JETTEXT CONSTRAINT InventoryNumber_width CHECK (length([InventoryNumber]) <= 50),
  [AlarmCode] TEXT(50) NOT NULL DEFAULT '' COLLATE JETTEXT CONSTRAINT AlarmCode_width CHECK (length([AlarmCode]) <= 50),
  [Category] LONG NOT NULL DEFAULT 0,
  [SubCategory] LONG NOT NULL DEFAULT 0,
  [Location] LONG NOT NULL DEFAULT 0,
  [Medium] LONG NOT NULL DEFAULT 0,
  [Artist] LONG NOT NULL DEFAULT 0,
  [OriginalDate] TEXT(8) NOT NULL DEFAULT ' ' COLLATE JETTEXT CONSTRAINT OriginalDate_width CHECK (length([OriginalDate]) <= 8),
  [OriginalDateAnnual] BOOLEAN NOT NULL DEFAULT 0,
  [DimensionsHeight] DOUBLE DEFAULT 0,
  [DimensionsWidth] DOUBLE DEFAULT 0,
  [DimensionsDepth] DOUBLE DEFAULT 0,
  [DimensionsUnits] TEXT(1) NOT NULL DEFAULT ' ' COLLATE JETTEXT CONSTRAINT DimensionsUnits_width CHECK (length([DimensionsUnits]) <= 1),
  [DimensionsDetails] MEMO TEXT DEFAULT '' COLLATE JETTEXT,
  [GeneralNotes] MEMO TEXT DEFAULT '' COLLATE JETTEXT,
  [HistoryNotes] MEMO TEXT DEFAULT '' COLLATE JETTEXT,
  [SaleDetails] MEMO TEXT DEFAULT '' COLLATE JETTEXT,
  [Archived] BOOLEAN NOT NULL DEFAULT 0,
  [Signed] BOOLEAN NOT NULL DEFAULT 0,
  [Signage] TEXT(255) DEFAULT '' COLLATE JETTEXT CONSTRAINT Signage_width CHECK (length([Signage]) <= 255)
);

CREATE TABLE [Collections] (
  [ID] INTEGER PRIMARY KEY AUTOINCREMENT,
  [CollectionName] TEXT(255) NOT NULL DEFAULT '' COLLATE JETTEXT CONSTRAINT CollectionName_width CHECK (length([CollectionName]) <= 255),
  [Description] MEMO TEXT DEFAULT '' COLLATE JETTEXT,
  [Default] BOOLEAN NOT NULL DEFAULT 0,
  [DateAdded] TEXT(8) NOT NULL DEFAULT '' COLLATE JETTEXT CONSTRAINT DateAdded_width CHECK (length([DateAdded]) <= 8),
  [ThumbPath] TEXT(255) DEFAULT NULL COLLATE JETTEXT CONSTRAINT ThumbPath_width CHECK (length([ThumbPath]) <= 255),
  [CollectionType] SHORT NOT NULL DEFAULT 0
);

CREATE TABLE [Captions] (
  [ID] INTEGER PRIMARY KEY AUTOINCREMENT,
  [FieldName] TEXT(18) NOT NULL DEFAULT '' COLLATE JETTEXT CONSTRAINT FieldName_width CHECK (length([FieldName]) <= 18),
  [Caption] TEXT(50) NOT NULL DEFAULT '' COLLATE JETTEXT CONSTRAINT Caption_width CHECK (length([Caption]) <= 50),
  [CollectionID] LONG NOT NULL DEFAULT 0
);

CREATE TABLE [System] (
  [ID] INTEGER PRIMARY KEY AUTOINCREMENT,
  [CollectionID] LONG NOT NULL DEFAULT 0,
  [HTMLScroller] BOOLEAN NOT NULL DEFAULT 0,
  [NoItems] LONG NOT NULL DEFAULT 25,
  [ThumbnailX] SHORT NOT NULL DEFAULT 0,
  [ThumbnailY] SHORT NOT NULL DEFAULT 0,
  [DefaultWidth] LONG NOT NULL DEFAULT 0,
  [ShowThumbnails] BOOLEAN NOT NULL DEFAULT 0,
  [BoldTitle] BOOLEAN NOT NULL DEFAULT 0,
  [SubTitleField] TEXT(18) DEFAULT NULL COLLATE JETTEXT CONSTRAINT SubTitleField_width CHECK (length([SubTitleField]) <= 18),
  [LastTimeRun] TEXT(50) DEFAULT '' COLLATE JETTEXT CONSTRAINT LastTimeRun_width CHECK (length([LastTimeRun]) <= 50),
  [Scheme] TEXT(6) NOT NULL DEFAULT '' COLLATE JETTEXT CONSTRAINT Scheme_width CHECK (length([Scheme]) <= 6),
  [PageColor] TEXT(6) NOT NULL DEFAULT '' COLLATE JETTEXT CONSTRAINT PageColor_width CHECK (length([PageColor]) <= 6),
  [SectionColor] TEXT(6) NOT NULL DEFAULT '' COLLATE JETTEXT CONSTRAINT SectionColor_width CHECK (length([SectionColor]) <= 6),
  [SectionApplyColor] TEXT(6) NOT NULL DEFAULT '' COLLATE JETTEXT CONSTRAINT SectionApplyColor_width CHECK (length([SectionApplyColor]) <= 6),
  [ScrollerColor] TEXT(6) NOT NULL DEFAULT '' COLLATE JETTEXT CONSTRAINT ScrollerColor_width CHECK (length([ScrollerColor]) <= 6),
  [FormColor] TEXT(6) NOT NULL DEFAULT '' COLLATE JETTEXT CONSTRAINT FormColor_width CHECK (length([FormColor]) <= 6),
  [S_BackColor] TEXT(6) NOT NULL DEFAULT '' COLLATE JETTEXT CONSTRAINT S_BackColor_width CHECK (length([S_BackColor]) <= 6),
  [S_ItemBackColor] TEXT(6) NOT NULL DEFAULT '' COLLATE JETTEXT CONSTRAINT S_ItemBackColor_width CHECK (length([S_ItemBackColor]) <= 6),
  [S_TextColor] TEXT(6) NOT NULL DEFAULT '' COLLATE JETTEXT CONSTRAINT S_TextColor_width CHECK (length([S_TextColor]) <= 6),
  [S_BorderColor] TEXT(6) NOT NULL DEFAULT '' COLLATE JETTEXT CONSTRAINT S_BorderColor_width CHECK (length([S_BorderColor]) <= 6)
);

CREATE TABLE [HTMLFields] (
  [FieldName] TEXT(18) NOT NULL DEFAULT '' COLLATE JETTEXT CONSTRAINT FieldName_width CHECK (length([FieldName]) <= 18),
  [CollectionID] LONG NOT NULL DEFAULT 0,
  [OrderBy] LONG NOT NULL DEFAULT 0
);

CREATE TABLE [Category] (
  [ID] INTEGER PRIMARY KEY AUTOINCREMENT,
  [Category] TEXT(50) NOT NULL DEFAULT '' COLLATE JETTEXT CONSTRAINT Category_width CHECK (length([Category]) <= 50),
  [CollectionID] LONG NOT NULL DEFAULT 0
);

CREATE TABLE [SubCategory] (
  [ID] INTEGER PRIMARY KEY AUTOINCREMENT,
  [SubCategory] TEXT(50) NOT NULL DEFAULT '' COLLATE JETTEXT CONSTRAINT SubCategory_width CHECK (length([SubCategory]) <= 50),
  [CollectionID] LONG NOT NULL DEFAULT 0
);

CREATE TABLE [Medium] (
  [ID] INTEGER PRIMARY KEY AUTOINCREMENT,
  [Medium] TEXT(50) NOT NULL DEFAULT '' COLLATE JETTEXT CONSTRAINT Medium_width CHECK (length([Medium]) <= 50),
  [CollectionID] LONG NOT NULL DEFAULT 0
);

CREATE TABLE [Location] (
  [ID] INTEGER PRIMARY KEY AUTOINCREMENT,
  [Location] TEXT(50) NOT NULL DEFAULT '' COLLATE JETTEXT CONSTRAINT Location_width CHECK (length([Location]) <= 50),
  [CollectionID] LONG NOT NULL DEFAULT 0
);

CREATE TABLE [Artists] (
  [ID] INTEGER PRIMARY KEY AUTOINCREMENT,
  [Name] TEXT(75) NOT NULL DEFAULT '' COLLATE JETTEXT CONSTRAINT Name_width CHECK (length([Name]) <= 75),
  [CollectionID] LONG NOT NULL DEFAULT 0,
  [DOB] TEXT(8) NOT NULL DEFAULT '' COLLATE JETTEXT CONSTRAINT DOB_width CHECK (length([DOB]) <= 8),
  [DOD] TEXT(8) NOT NULL DEFAULT '' COLLATE JETTEXT CONSTRAINT DOD_width CHECK (length([DOD]) <= 8),
  [Description] MEMO TEXT DEFAULT '' COLLATE JETTEXT,
  [OtherWorks] MEMO TEXT DEFAULT '' COLLATE JETTEXT,
  [RelatedWebSite] MEMO TEXT DEFAULT '' COLLATE JETTEXT CONSTRAINT RelatedWebSite_width CHECK (length([RelatedWebSite]) <= 32760),
  [Image] TEXT(255) DEFAULT '' COLLATE JETTEXT CONSTRAINT Image_width CHECK (length([Image]) <= 255)
);

CREATE TABLE [Photographs] (
  [ID] INTEGER PRIMARY KEY AUTOINCREMENT,
  [PennetID] LONG NOT NULL DEFAULT 0,
  [Title] TEXT(50) NOT NULL DEFAULT '' COLLATE JETTEXT CONSTRAINT Title_width CHECK (length([Title]) <= 50),
  [Path] TEXT(255) NOT NULL DEFAULT '' COLLATE JETTEXT CONSTRAINT Path_width CHECK (length([Path]) <= 255),
  [Notes] TEXT(255) NOT NULL DEFAULT '(none)' COLLATE JETTEXT CONSTRAINT Notes_width CHECK (length([Notes]) <= 255),
  [PhotoDescription] TEXT(255) NOT NULL DEFAULT '(none)' COLLATE JETTEXT CONSTRAINT PhotoDescription_width CHECK (length([PhotoDescription]) <= 255),
  [DefaultPhoto] BOOLEAN NOT NULL DEFAULT 0
);

CREATE TABLE [Clips] (
  [ID] INTEGER PRIMARY KEY AUTOINCREMENT,
  [PennetID] LONG NOT NULL DEFAULT 0,
  [Title] TEXT(50) NOT NULL DEFAULT '' COLLATE JETTEXT CONSTRAINT Title_width CHECK (length([Title]) <= 50),
  [Path] TEXT(255) NOT NULL DEFAULT '' COLLATE JETTEXT CONSTRAINT Path_width CHECK (length([Path]) <= 255),
  [Description] TEXT(255) NOT NULL DEFAULT '(none)' COLLATE JETTEXT CONSTRAINT Description_width CHECK (length([Description]) <= 255),
  [Type] TEXT(1) NOT NULL DEFAULT 'A' COLLATE JETTEXT CONSTRAINT Type_width CHECK (length([Type]) <= 1)
);

CREATE TABLE [Documents] (
  [ID] INTEGER PRIMARY KEY AUTOINCREMENT,
  [PennetID] LONG NOT NULL DEFAULT 0,
  [Title] TEXT(50) NOT NULL DEFAULT '' COLLATE JETTEXT CONSTRAINT Title_width CHECK (length([Title]) <= 50),
  [Path] TEXT(255) NOT NULL DEFAULT '' COLLATE JETTEXT CONSTRAINT Path_width CHECK (length([Path]) <= 255),
  [Description] TEXT(255) NOT NULL DEFAULT '(none)' COLLATE JETTEXT CONSTRAINT Description_width CHECK (length([Description]) <= 255),
  [Type] TEXT(125) NOT NULL DEFAULT '(none)' COLLATE JETTEXT CONSTRAINT Type_width CHECK (length([Type]) <= 125)
);

CREATE TABLE [ValuationHistory] (
  [ID] INTEGER PRIMARY KEY AUTOINCREMENT,
  [PennetID] LONG NOT NULL DEFAULT 0,
  [ValuationDate] TEXT(15) NOT NULL DEFAULT '' COLLATE JETTEXT CONSTRAINT ValuationDate_width CHECK (length([ValuationDate]) <= 15),
  [ValuationType] LONG NOT NULL DEFAULT 0,
  [ValuationPresent] BOOLEAN NOT NULL DEFAULT 0,
  [ValuationNotes] MEMO TEXT DEFAULT '' COLLATE JETTEXT,
  [Amount] CURRENCY NOT NULL DEFAULT 0,
  [AmountUpper] CURRENCY DEFAULT 0,
  [IsRange] BOOLEAN NOT NULL DEFAULT 0,
  [Percentage] BOOLEAN NOT NULL DEFAULT 0,
  [Variance] LONG NOT NULL DEFAULT 0,
  [VarianceReference] LONG NOT NULL DEFAULT 0
);

CREATE TABLE [ValuationTypes] (
  [ID] INTEGER PRIMARY KEY AUTOINCREMENT,
  [Name] TEXT(50) NOT NULL DEFAULT '' COLLATE JETTEXT CONSTRAINT Name_width CHECK (length([Name]) <= 50),
  [CollectionID] LONG NOT NULL DEFAULT 0
);

CREATE TABLE [CostSchedule] (
  [ID] INTEGER PRIMARY KEY AUTOINCREMENT,
  [PennetID] LONG NOT NULL DEFAULT 0,
  [CreatedDate] TEXT(8) NOT NULL DEFAULT '' COLLATE JETTEXT CONSTRAINT CreatedDate_width CHECK (length([CreatedDate]) <= 8),
  [FollowUpDate] TEXT(8) NOT NULL DEFAULT '' COLLATE JETTEXT CONSTRAINT FollowUpDate_width CHECK (length([FollowUpDate]) <= 8),
  [Details] MEMO TEXT DEFAULT NULL COLLATE JETTEXT,
  [FollowUpDetails] MEMO TEXT DEFAULT NULL COLLATE JETTEXT,
  [AdditionalNotes] MEMO TEXT DEFAULT NULL COLLATE JETTEXT,
  [Budget] CURRENCY DEFAULT 0,
  [Actual] CURRENCY DEFAULT 0
);

CREATE TABLE [LayoutItems] (
  [ID] INTEGER PRIMARY KEY AUTOINCREMENT,
  [LayoutID] LONG NOT NULL DEFAULT 0,
  [ItemID] LONG NOT NULL DEFAULT 0
);

CREATE TABLE [SpottingItems] (
  [ID] INTEGER PRIMARY KEY AUTOINCREMENT,
  [SpottingID] LONG NOT NULL DEFAULT 0,
  [ItemID] LONG NOT NULL DEFAULT 0,
  [SpotTime] TEXT(5) NOT NULL DEFAULT '' COLLATE JETTEXT CONSTRAINT SpotTime_width CHECK (length([SpotTime]) <= 5),
  [Notes] MEMO TEXT DEFAULT '' COLLATE JETTEXT
);

CREATE TABLE [Reminders] (
  [ID] INTEGER PRIMARY KEY AUTOINCREMENT,
  [ReminderDate] TEXT(8) NOT NULL DEFAULT '' COLLATE JETTEXT CONSTRAINT ReminderDate_width CHECK (length([ReminderDate]) <= 8),
  [Reminder] MEMO TEXT NOT NULL DEFAULT '' COLLATE JETTEXT,
  [Actioned] BOOLEAN NOT NULL DEFAULT 0
);

CREATE TABLE [ContactGroups] (
  [ID] INTEGER PRIMARY KEY AUTOINCREMENT,
  [Name] TEXT(100) NOT NULL DEFAULT '' COLLATE JETTEXT CONSTRAINT Name_width CHECK (length([Name]) <= 100),
  [Fixed] BOOLEAN NOT NULL DEFAULT 0
);

CREATE TABLE [ContactDetails] (
  [ID] INTEGER PRIMARY KEY AUTOINCREMENT,
  [GroupID] LONG NOT NULL DEFAULT 0,
  [Name] TEXT(255) NOT NULL DEFAULT '' COLLATE JETTEXT CONSTRAINT Name_width CHECK (length([Name]) <= 255),
  [Address] TEXT(255) NOT NULL DEFAULT '' COLLATE JETTEXT CONSTRAINT Address_width CHECK (length([Address]) <= 255),
  [TelHome] TEXT(255) NOT NULL DEFAULT '' COLLATE JETTEXT CONSTRAINT TelHome_width CHECK (length([TelHome]) <= 255),
  [Mobile] TEXT(255) NOT NULL DEFAULT '' COLLATE JETTEXT CONSTRAINT Mobile_width CHECK (length([Mobile]) <= 255),
  [Email] TEXT(255) NOT NULL DEFAULT '' COLLATE JETTEXT CONSTRAINT Email_width CHECK (length([Email]) <= 255),
  [WebSite] TEXT(255) NOT NULL DEFAULT '' COLLATE JETTEXT CONSTRAINT WebSite_width CHECK (length([WebSite]) <= 255),
  [Notes] TEXT(255) NOT NULL DEFAULT '' COLLATE JETTEXT CONSTRAINT Notes_width CHECK (length([Notes]) <= 255),
  [Fixed] BOOLEAN NOT NULL DEFAULT 0
);

-- Indexes on the columns the programs filter and sort on.
CREATE INDEX [ix_Items_CollectionID] ON [Items] ([CollectionID]);
CREATE INDEX [ix_Items_Title] ON [Items] ([Title]);
CREATE INDEX [ix_Items_InventoryNumber] ON [Items] ([InventoryNumber]);
-- The item list's orders: a collection's items in the order of one column,
-- then the title, compared as the list's statements sort them (JETTEXT), so
-- that the engine walks the index instead of sorting every row. Order of
-- entry walks ix_Items_CollectionID; the orders by a look-up's name or by a
-- dimension's currency value have no index that could serve them.
CREATE INDEX [ix_Items_Collection_Title] ON [Items] ([CollectionID], [Title] COLLATE JETTEXT);
CREATE INDEX [ix_Items_Collection_AlarmCode] ON [Items] ([CollectionID], [AlarmCode] COLLATE JETTEXT, [Title] COLLATE JETTEXT);
CREATE INDEX [ix_Items_Collection_Archived] ON [Items] ([CollectionID], [Archived], [Title] COLLATE JETTEXT);
CREATE INDEX [ix_Items_Collection_InventoryNumber] ON [Items] ([CollectionID], [InventoryNumber] COLLATE JETTEXT, [Title] COLLATE JETTEXT);
CREATE INDEX [ix_Items_Collection_OriginalDate] ON [Items] ([CollectionID], [OriginalDate] COLLATE JETTEXT, [Title] COLLATE JETTEXT);
CREATE INDEX [ix_Items_Collection_OriginalDateAnnual] ON [Items] ([CollectionID], [OriginalDateAnnual], [Title] COLLATE JETTEXT);
CREATE INDEX [ix_Photographs_PennetID] ON [Photographs] ([PennetID]);
CREATE INDEX [ix_Clips_PennetID] ON [Clips] ([PennetID]);
CREATE INDEX [ix_Documents_PennetID] ON [Documents] ([PennetID]);
CREATE INDEX [ix_ValuationHistory_PennetID] ON [ValuationHistory] ([PennetID]);
CREATE INDEX [ix_ValuationHistory_ValuationDate] ON [ValuationHistory] ([ValuationDate]);
CREATE INDEX [ix_CostSchedule_PennetID] ON [CostSchedule] ([PennetID]);
CREATE INDEX [ix_LayoutItems_LayoutID] ON [LayoutItems] ([LayoutID]);
CREATE INDEX [ix_LayoutItems_ItemID] ON [LayoutItems] ([ItemID]);
CREATE INDEX [ix_SpottingItems_SpottingID] ON [SpottingItems] ([SpottingID]);
CREATE INDEX [ix_SpottingItems_ItemID] ON [SpottingItems] ([ItemID]);
CREATE INDEX [ix_ContactDetails_GroupID] ON [ContactDetails] ([GroupID]);
CREATE INDEX [ix_Reminders_ReminderDate] ON [Reminders] ([ReminderDate]);
CREATE INDEX [ix_Collections_CollectionName] ON [Collections] ([CollectionName]);
CREATE INDEX [ix_Captions_CollectionID] ON [Captions] ([CollectionID]);
CREATE INDEX [ix_System_CollectionID] ON [System] ([CollectionID]);
CREATE INDEX [ix_HTMLFields_CollectionID] ON [HTMLFields] ([CollectionID]);
CREATE INDEX [ix_Category_CollectionID] ON [Category] ([CollectionID]);
CREATE INDEX [ix_SubCategory_CollectionID] ON [SubCategory] ([CollectionID]);
CREATE INDEX [ix_Medium_CollectionID] ON [Medium] ([CollectionID]);
CREATE INDEX [ix_Location_CollectionID] ON [Location] ([CollectionID]);
CREATE INDEX [ix_Artists_CollectionID] ON [Artists] ([CollectionID]);
CREATE INDEX [ix_Artists_Name] ON [Artists] ([Name]);
CREATE INDEX [ix_ValuationTypes_Name] ON [ValuationTypes] ([Name]);

-- Saved queries.
-- One row per item that has a default photograph: the first one marked.
CREATE VIEW DefaultPhotos AS
SELECT p.PennetID AS PennetID, p.Path AS Path, p.Title AS Title
FROM Photographs AS p
WHERE p.ID = (SELECT MIN(d.ID) FROM Photographs AS d WHERE d.PennetID = p.PennetID AND d.DefaultPhoto <> 0);

-- The views over valuations (Report_Present_Valuations, Report_ValuationDetail,
-- Report_Valuations) are made by the program itself (platform/db/CatalogueSchema.cpp),
-- here and in an older catalogue at start-up, so that every catalogue has them as
-- they are now.

-- One row per item with what the summary reports print.
CREATE VIEW Report_Summary AS
SELECT Items.CollectionID AS CollectionID, Items.ID AS ID, trim(Items.InventoryNumber) AS InventoryNumber,
       a.Name AS Name, Items.GeneralNotes AS GeneralNotes, Items.Title AS Title, Items.Signed AS Signed,
       Items.Signage AS Signage, Items.HistoryNotes AS HistoryNotes,
       (SELECT c.Category FROM Category AS c WHERE c.ID = Items.Category) AS Category,
       (SELECT s.SubCategory FROM SubCategory AS s WHERE s.ID = Items.SubCategory) AS SubCategory,
       (SELECT l.Location FROM Location AS l WHERE l.ID = Items.Location) AS Location,
       Items.AlarmCode AS AlarmCode, Items.DimensionsHeight AS DimensionsHeight, Items.DimensionsWidth AS DimensionsWidth,
       Items.DimensionsDepth AS DimensionsDepth, Items.DimensionsUnits AS DimensionsUnits,
       Items.DimensionsDetails AS DimensionsDetails, Items.SaleDetails AS SaleDetails, Items.OriginalDate AS OriginalDate,
       d.Path AS Path, d.Title AS PhotographTitle,
       (SELECT m.Medium FROM Medium AS m WHERE m.ID = Items.Medium) AS Medium
FROM (Items LEFT JOIN Artists AS a ON a.ID = Items.Artist) LEFT JOIN DefaultPhotos AS d ON d.PennetID = Items.ID;

CREATE VIEW ValuationView AS
SELECT v.PennetID AS PennetID, v.ID AS ValuationID, v.ValuationPresent AS ValuationPresent, t.Name AS Name
FROM ValuationHistory AS v INNER JOIN ValuationTypes AS t ON t.ID = v.ValuationType;

-- The item list's page rows: title, category text and default picture.
CREATE VIEW ItemLibrary AS
SELECT Items.ID AS ID, Items.CollectionID AS CollectionID, Items.Title AS [Items.Title],
       (SELECT c.Category FROM Category AS c WHERE c.ID = Items.Category) AS Category,
       Items.OriginalDate AS OriginalDate,
       (SELECT p.Path FROM Photographs AS p WHERE p.PennetID = Items.ID AND p.DefaultPhoto <> 0 ORDER BY p.ID LIMIT 1) AS Path
FROM Items;

-- One row per item with every field as the item scroller shows it.
CREATE VIEW ItemsMain AS
SELECT Items.ID AS ID, Items.CollectionID AS CollectionID, Items.Title AS Title,
       (SELECT c.Category FROM Category AS c WHERE c.ID = Items.Category) AS Category,
       (SELECT s.SubCategory FROM SubCategory AS s WHERE s.ID = Items.SubCategory) AS SubCategory,
       (SELECT trim(a.Name) FROM Artists AS a WHERE a.ID = Items.Artist) AS Artist,
       Items.GeneralNotes AS GeneralNotes, Items.HistoryNotes AS HistoryNotes,
       (SELECT m.Medium FROM Medium AS m WHERE m.ID = Items.Medium) AS Medium,
       Items.OriginalDate AS OriginalDate, Items.OriginalDateAnnual AS OriginalDateApprox,
       Items.InventoryNumber AS InventoryNumber,
       (SELECT l.Location FROM Location AS l WHERE l.ID = Items.Location) AS Location,
       Items.AlarmCode AS AlarmCode, Items.DimensionsHeight AS DimensionsHeight, Items.DimensionsWidth AS DimensionsWidth,
       Items.DimensionsDepth AS DimensionsDepth, Items.DimensionsUnits AS DimensionsUnits,
       Items.DimensionsDetails AS DimensionsDetails, Items.SaleDetails AS SaleDetails, Items.Archived AS Archived
FROM Items;

-- The item scroller's fields of each collection with their captions, in order.
CREATE VIEW HTMLLinks AS
SELECT h.CollectionID AS CurrentCollection, c.CollectionID AS CollectionID, h.FieldName AS FieldName, c.Caption AS Caption
FROM HTMLFields AS h INNER JOIN Captions AS c ON c.FieldName = h.FieldName AND c.CollectionID = h.CollectionID
ORDER BY h.CollectionID, h.OrderBy;

-- Shipped rows.
INSERT INTO [System] ([CollectionID], [HTMLScroller], [NoItems], [ThumbnailX], [ThumbnailY], [DefaultWidth], [ShowThumbnails], [BoldTitle], [SubTitleField], [LastTimeRun], [Scheme], [PageColor], [SectionColor], [SectionApplyColor], [ScrollerColor], [FormColor], [S_BackColor], [S_ItemBackColor], [S_TextColor], [S_BorderColor]) VALUES (0, -1, 25, 0, 0, 0, -1, -1, 'Category', '', 'F4F1E8', 'FFFFFF', '3C5A50', 'E7E9D8', 'FAFAF5', 'E7E9D8', 'FAFAF5', 'FFFFFF', '1F2A2E', '9AA5A0');
INSERT INTO [Collections] ([ID], [CollectionName], [Description], [Default], [DateAdded], [ThumbPath], [CollectionType]) VALUES (14, 'Layouts', 'The layouts of the collection', 0, '20260101', NULL, 1);
INSERT INTO [System] ([CollectionID], [HTMLScroller], [NoItems], [ThumbnailX], [ThumbnailY], [DefaultWidth], [ShowThumbnails], [BoldTitle], [SubTitleField], [LastTimeRun], [Scheme], [PageColor], [SectionColor], [SectionApplyColor], [ScrollerColor], [FormColor], [S_BackColor], [S_ItemBackColor], [S_TextColor], [S_BorderColor]) VALUES (14, -1, 25, 0, 0, 0, -1, -1, 'Category', '', 'F4F1E8', 'FFFFFF', '3C5A50', 'E7E9D8', 'FAFAF5', 'E7E9D8', 'FAFAF5', 'FFFFFF', '1F2A2E', '9AA5A0');
INSERT INTO [Captions] ([FieldName], [Caption], [CollectionID]) VALUES ('Title', 'Occasion', 2);
INSERT INTO [Captions] ([FieldName], [Caption], [CollectionID]) VALUES ('Category', 'Route', 2);
INSERT INTO [Captions] ([FieldName], [Caption], [CollectionID]) VALUES ('SubCategory', 'Weather', 2);
INSERT INTO [Captions] ([FieldName], [Caption], [CollectionID]) VALUES ('Artist', 'Companion', 2);
INSERT INTO [Captions] ([FieldName], [Caption], [CollectionID]) VALUES ('GeneralNotes', 'Notes', 2);
INSERT INTO [Captions] ([FieldName], [Caption], [CollectionID]) VALUES ('HistoryNotes', 'History', 2);
INSERT INTO [Captions] ([FieldName], [Caption], [CollectionID]) VALUES ('Medium', 'Traction seen', 2);
INSERT INTO [Captions] ([FieldName], [Caption], [CollectionID]) VALUES ('OriginalDate', 'Date spotted', 2);
INSERT INTO [Captions] ([FieldName], [Caption], [CollectionID]) VALUES ('OriginalDateApprox', 'Date is approximate', 2);
INSERT INTO [Captions] ([FieldName], [Caption], [CollectionID]) VALUES ('InventoryNumber', 'Inventory number', 2);
INSERT INTO [Captions] ([FieldName], [Caption], [CollectionID]) VALUES ('Location', 'Place', 2);
INSERT INTO [Captions] ([FieldName], [Caption], [CollectionID]) VALUES ('AlarmCode', 'Reference', 2);
INSERT INTO [Captions] ([FieldName], [Caption], [CollectionID]) VALUES ('DimensionsHeight', 'Height', 2);
INSERT INTO [Captions] ([FieldName], [Caption], [CollectionID]) VALUES ('DimensionsWidth', 'Width', 2);
INSERT INTO [Captions] ([FieldName], [Caption], [CollectionID]) VALUES ('DimensionsDepth', 'Length', 2);
INSERT INTO [Captions] ([FieldName], [Caption], [CollectionID]) VALUES ('DimensionsUnits', 'Units', 2);
INSERT INTO [Captions] ([FieldName], [Caption], [CollectionID]) VALUES ('DimensionsDetails', 'Dimension notes', 2);
INSERT INTO [Captions] ([FieldName], [Caption], [CollectionID]) VALUES ('SaleDetails', 'Purchase and sale', 2);
INSERT INTO [Captions] ([FieldName], [Caption], [CollectionID]) VALUES ('Archived', 'Archived', 2);
INSERT INTO [Captions] ([FieldName], [Caption], [CollectionID]) VALUES ('Title', 'Locomotive', 3);
INSERT INTO [Captions] ([FieldName], [Caption], [CollectionID]) VALUES ('Category', 'Class', 3);
INSERT INTO [Captions] ([FieldName], [Caption], [CollectionID]) VALUES ('SubCategory', 'Livery', 3);
INSERT INTO [Captions] ([FieldName], [Caption], [CollectionID]) VALUES ('Artist', 'Operator', 3);
INSERT INTO [Captions] ([FieldName], [Caption], [CollectionID]) VALUES ('GeneralNotes', 'Notes', 3);
INSERT INTO [Captions] ([FieldName], [Caption], [CollectionID]) VALUES ('HistoryNotes', 'History', 3);
INSERT INTO [Captions] ([FieldName], [Caption], [CollectionID]) VALUES ('Medium', 'Traction', 3);
INSERT INTO [Captions] ([FieldName], [Caption], [CollectionID]) VALUES ('OriginalDate', 'First spotted', 3);
INSERT INTO [Captions] ([FieldName], [Caption], [CollectionID]) VALUES ('OriginalDateApprox', 'Date is approximate', 3);
INSERT INTO [Captions] ([FieldName], [Caption], [CollectionID]) VALUES ('InventoryNumber', 'Running number', 3);
INSERT INTO [Captions] ([FieldName], [Caption], [CollectionID]) VALUES ('Location', 'Home depot', 3);
INSERT INTO [Captions] ([FieldName], [Caption], [CollectionID]) VALUES ('AlarmCode', 'Name', 3);
INSERT INTO [Captions] ([FieldName], [Caption], [CollectionID]) VALUES ('DimensionsHeight', 'Height', 3);
INSERT INTO [Captions] ([FieldName], [Caption], [CollectionID]) VALUES ('DimensionsWidth', 'Width', 3);
INSERT INTO [Captions] ([FieldName], [Caption], [CollectionID]) VALUES ('DimensionsDepth', 'Length', 3);
INSERT INTO [Captions] ([FieldName], [Caption], [CollectionID]) VALUES ('DimensionsUnits', 'Units', 3);
INSERT INTO [Captions] ([FieldName], [Caption], [CollectionID]) VALUES ('DimensionsDetails', 'Dimension notes', 3);
INSERT INTO [Captions] ([FieldName], [Caption], [CollectionID]) VALUES ('SaleDetails', 'Purchase and sale', 3);
INSERT INTO [Captions] ([FieldName], [Caption], [CollectionID]) VALUES ('Archived', 'Archived', 3);
INSERT INTO [Captions] ([FieldName], [Caption], [CollectionID]) VALUES ('Title', 'Model', 4);
INSERT INTO [Captions] ([FieldName], [Caption], [CollectionID]) VALUES ('Category', 'Railway company', 4);
INSERT INTO [Captions] ([FieldName], [Caption], [CollectionID]) VALUES ('SubCategory', 'Type', 4);
INSERT INTO [Captions] ([FieldName], [Caption], [CollectionID]) VALUES ('Artist', 'Manufacturer', 4);
INSERT INTO [Captions] ([FieldName], [Caption], [CollectionID]) VALUES ('GeneralNotes', 'Notes', 4);
INSERT INTO [Captions] ([FieldName], [Caption], [CollectionID]) VALUES ('HistoryNotes', 'History', 4);
INSERT INTO [Captions] ([FieldName], [Caption], [CollectionID]) VALUES ('Medium', 'Gauge', 4);
INSERT INTO [Captions] ([FieldName], [Caption], [CollectionID]) VALUES ('OriginalDate', 'Date made', 4);
INSERT INTO [Captions] ([FieldName], [Caption], [CollectionID]) VALUES ('OriginalDateApprox', 'Date is approximate', 4);
INSERT INTO [Captions] ([FieldName], [Caption], [CollectionID]) VALUES ('InventoryNumber', 'Inventory number', 4);
INSERT INTO [Captions] ([FieldName], [Caption], [CollectionID]) VALUES ('Location', 'Location', 4);
INSERT INTO [Captions] ([FieldName], [Caption], [CollectionID]) VALUES ('AlarmCode', 'Catalogue number', 4);
INSERT INTO [Captions] ([FieldName], [Caption], [CollectionID]) VALUES ('DimensionsHeight', 'Height', 4);
INSERT INTO [Captions] ([FieldName], [Caption], [CollectionID]) VALUES ('DimensionsWidth', 'Width', 4);
INSERT INTO [Captions] ([FieldName], [Caption], [CollectionID]) VALUES ('DimensionsDepth', 'Length', 4);
INSERT INTO [Captions] ([FieldName], [Caption], [CollectionID]) VALUES ('DimensionsUnits', 'Units', 4);
INSERT INTO [Captions] ([FieldName], [Caption], [CollectionID]) VALUES ('DimensionsDetails', 'Dimension notes', 4);
INSERT INTO [Captions] ([FieldName], [Caption], [CollectionID]) VALUES ('SaleDetails', 'Purchase and sale', 4);
INSERT INTO [Captions] ([FieldName], [Caption], [CollectionID]) VALUES ('Archived', 'Archived', 4);
INSERT INTO [Captions] ([FieldName], [Caption], [CollectionID]) VALUES ('Title', 'Title', 5);
INSERT INTO [Captions] ([FieldName], [Caption], [CollectionID]) VALUES ('Category', 'Category', 5);
INSERT INTO [Captions] ([FieldName], [Caption], [CollectionID]) VALUES ('SubCategory', 'Sub-category', 5);
INSERT INTO [Captions] ([FieldName], [Caption], [CollectionID]) VALUES ('Artist', 'Maker', 5);
INSERT INTO [Captions] ([FieldName], [Caption], [CollectionID]) VALUES ('GeneralNotes', 'Notes', 5);
INSERT INTO [Captions] ([FieldName], [Caption], [CollectionID]) VALUES ('HistoryNotes', 'History', 5);
INSERT INTO [Captions] ([FieldName], [Caption], [CollectionID]) VALUES ('Medium', 'Material', 5);
INSERT INTO [Captions] ([FieldName], [Caption], [CollectionID]) VALUES ('OriginalDate', 'Date', 5);
INSERT INTO [Captions] ([FieldName], [Caption], [CollectionID]) VALUES ('OriginalDateApprox', 'Date is approximate', 5);
INSERT INTO [Captions] ([FieldName], [Caption], [CollectionID]) VALUES ('InventoryNumber', 'Inventory number', 5);
INSERT INTO [Captions] ([FieldName], [Caption], [CollectionID]) VALUES ('Location', 'Location', 5);
INSERT INTO [Captions] ([FieldName], [Caption], [CollectionID]) VALUES ('AlarmCode', 'Reference', 5);
INSERT INTO [Captions] ([FieldName], [Caption], [CollectionID]) VALUES ('DimensionsHeight', 'Height', 5);
INSERT INTO [Captions] ([FieldName], [Caption], [CollectionID]) VALUES ('DimensionsWidth', 'Width', 5);
INSERT INTO [Captions] ([FieldName], [Caption], [CollectionID]) VALUES ('DimensionsDepth', 'Length', 5);
INSERT INTO [Captions] ([FieldName], [Caption], [CollectionID]) VALUES ('DimensionsUnits', 'Units', 5);
INSERT INTO [Captions] ([FieldName], [Caption], [CollectionID]) VALUES ('DimensionsDetails', 'Dimension notes', 5);
INSERT INTO [Captions] ([FieldName], [Caption], [CollectionID]) VALUES ('SaleDetails', 'Purchase and sale', 5);
INSERT INTO [Captions] ([FieldName], [Caption], [CollectionID]) VALUES ('Archived', 'Archived', 5);
INSERT INTO [Captions] ([FieldName], [Caption], [CollectionID]) VALUES ('Title', 'Layout', 14);
INSERT INTO [Captions] ([FieldName], [Caption], [CollectionID]) VALUES ('Category', 'Scale', 14);
INSERT INTO [Captions] ([FieldName], [Caption], [CollectionID]) VALUES ('SubCategory', 'Era', 14);
INSERT INTO [Captions] ([FieldName], [Caption], [CollectionID]) VALUES ('Artist', 'Builder', 14);
INSERT INTO [Captions] ([FieldName], [Caption], [CollectionID]) VALUES ('GeneralNotes', 'Notes', 14);
INSERT INTO [Captions] ([FieldName], [Caption], [CollectionID]) VALUES ('HistoryNotes', 'History', 14);
INSERT INTO [Captions] ([FieldName], [Caption], [CollectionID]) VALUES ('Medium', 'Gauge', 14);
INSERT INTO [Captions] ([FieldName], [Caption], [CollectionID]) VALUES ('OriginalDate', 'Date started', 14);
INSERT INTO [Captions] ([FieldName], [Caption], [CollectionID]) VALUES ('OriginalDateApprox', 'Date is approximate', 14);
INSERT INTO [Captions] ([FieldName], [Caption], [CollectionID]) VALUES ('InventoryNumber', 'Inventory number', 14);
INSERT INTO [Captions] ([FieldName], [Caption], [CollectionID]) VALUES ('Location', 'Location', 14);
INSERT INTO [Captions] ([FieldName], [Caption], [CollectionID]) VALUES ('AlarmCode', 'Reference', 14);
INSERT INTO [Captions] ([FieldName], [Caption], [CollectionID]) VALUES ('DimensionsHeight', 'Height', 14);
INSERT INTO [Captions] ([FieldName], [Caption], [CollectionID]) VALUES ('DimensionsWidth', 'Width', 14);
INSERT INTO [Captions] ([FieldName], [Caption], [CollectionID]) VALUES ('DimensionsDepth', 'Length', 14);
INSERT INTO [Captions] ([FieldName], [Caption], [CollectionID]) VALUES ('DimensionsUnits', 'Units', 14);
INSERT INTO [Captions] ([FieldName], [Caption], [CollectionID]) VALUES ('DimensionsDetails', 'Dimension notes', 14);
INSERT INTO [Captions] ([FieldName], [Caption], [CollectionID]) VALUES ('SaleDetails', 'Purchase and sale', 14);
INSERT INTO [Captions] ([FieldName], [Caption], [CollectionID]) VALUES ('Archived', 'Archived', 14);
INSERT INTO [HTMLFields] ([FieldName], [CollectionID], [OrderBy]) VALUES ('Title', 14, 1);
INSERT INTO [HTMLFields] ([FieldName], [CollectionID], [OrderBy]) VALUES ('Category', 14, 2);
INSERT INTO [HTMLFields] ([FieldName], [CollectionID], [OrderBy]) VALUES ('OriginalDate', 14, 3);
INSERT INTO [ContactGroups] ([ID], [Name], [Fixed]) VALUES (1, 'Friends', -1);
INSERT INTO [ContactGroups] ([ID], [Name], [Fixed]) VALUES (2, 'Clubs and societies', -1);
INSERT INTO [ContactGroups] ([ID], [Name], [Fixed]) VALUES (3, 'Dealers', -1);
INSERT INTO [ContactGroups] ([ID], [Name], [Fixed]) VALUES (4, 'Auction houses', -1);
INSERT INTO [ContactGroups] ([ID], [Name], [Fixed]) VALUES (5, 'All', -1);
INSERT INTO [ValuationTypes] ([Name], [CollectionID]) VALUES ('Insurance', 0);
INSERT INTO [ValuationTypes] ([Name], [CollectionID]) VALUES ('Market value', 0);
INSERT INTO [ValuationTypes] ([Name], [CollectionID]) VALUES ('Purchase price', 0);

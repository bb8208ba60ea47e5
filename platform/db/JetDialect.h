#pragma once

#include <QString>
#include <functional>

namespace platform::db {

// Turns a statement written in the Jet dialect into one the engine runs with
// the same meaning. Outside quoted text and bracketed names it rewrites:
//  - "text" literals to 'text';
//  - DELETE * FROM to DELETE FROM;
//  - the literals True and False to -1 and 0;
//  - IsNull( to the registered jet_isnull( (the engine reads ISNULL as an operator);
//  - & (text concatenation) to ||;
//  - SELECT TOP n to a LIMIT n at the end of the statement;
//  - a single saved query read with a qualified name of one of its tables
//    ("SELECT * FROM ItemLibrary WHERE Items.ID = 5") gets that name as alias.
// `isView` tells whether a name is a saved query.
QString TranslateJet(const QString& sql, const std::function<bool(const QString&)>& isView = {});

}  // namespace platform::db

#pragma once

#include "reports/ReportLayout.h"

namespace RailkeepReportorium {

// The address book: one block per contact (name on a grey bar, then
// telephone, mobile and address on the left, e-mail, web site and notes on
// the right). The caller sets the title and the statement over ContactDetails.
class rptContacts : public ReportLayout {
    Q_OBJECT
public:
    rptContacts();
};

}  // namespace RailkeepReportorium

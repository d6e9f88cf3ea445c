// The outcome reports printed after a merge: the success report's three
// paragraphs and the failure report that names the clashing objects.
#pragma once

#include <ostream>
#include <string>

#include "orqblend/report_lists.h"

namespace orq::orqblend {

// Prints a paragraph for each non-empty list among replaced, not-merged and
// starred, in that order.
void print_success_report(std::ostream& out, const ReportLists& lists, const std::string& source_name,
                          const std::string& base_name);

// Prints the same-name list, when it is not empty.
void print_failure_report(std::ostream& out, const ReportLists& lists, const std::string& source_name,
                          const std::string& base_name);

}  // namespace orq::orqblend

// Appending to a report list.
#include "orqblend/report_lists.h"

namespace orq::orqblend {

void ReportList::append(const std::string& entry) {
  if (!text.empty()) text += '\n';
  text += '\t';
  text += entry;
}

}  // namespace orq::orqblend

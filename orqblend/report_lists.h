// ReportLists: the four lists that a merge fills and the outcome reports
// print. Each list is one growing text: entries one per line, each indented
// by a tab, with no line end after the last.
#pragma once

#include <string>

namespace orq::orqblend {

struct ReportList {
  std::string text;

  bool empty() const { return text.empty(); }
  void append(const std::string& entry);
};

struct ReportLists {
  ReportList replaced;    // base objects replaced under a precedence switch
  ReportList not_merged;  // source objects left out under a precedence switch
  ReportList starred;     // source objects written under a starred name
  ReportList same_name;   // clashes that made the merge fail
};

}  // namespace orq::orqblend

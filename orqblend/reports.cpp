// Texts of the outcome reports.
#include "orqblend/reports.h"

namespace orq::orqblend {

// Each list is tested on its own, so one merge can print several paragraphs, or none when all
// three are empty. In a copy the ORQ file is the source, so the names change places.
void print_success_report(std::ostream& out, const ReportLists& lists, const std::string& source_name,
                          const std::string& base_name) {
  if (!lists.replaced.empty()) {
    // The list text has no line end after its last entry: MEMO and B give "\tMEMO\n\tB", and the
    // two line ends added here close that line and leave a blank one.
    out << "However, some of the objects in " << base_name << " were\n"
        << "replaced by objects of the same name which were in\n"
        << source_name << ".\n\nThose objects which were replaced were:\n\n"
        << lists.replaced.text << "\n\n";
  }
  if (!lists.not_merged.empty()) {
    out << "However some of the objects in " << source_name << "\n"
        << "were not added because " << base_name << " already contained\n"
        << "an object of the same name.\n\n"
        << "Those objects not merged were:\n\n"
        << lists.not_merged.text << "\n\n";
  }
  if (!lists.starred.empty()) {
    out << "However some of the objects copied from " << source_name << "\n"
        << "were renamed by appending a `*' to their original names\n"
        << "in order to avoid conflict with existing objects of the\n"
        << "same name in " << base_name << ".\n\nThose objects renamed were:\n\n"
        << lists.starred.text << "\n\n";
  }
}

void print_failure_report(std::ostream& out, const ReportLists& lists, const std::string& source_name,
                          const std::string& base_name) {
  // With no clashes listed nothing is printed here; merge_files still writes the cancel notice and
  // returns 1.
  if (lists.same_name.empty()) return;
  out << "Both the " << source_name << " and the " << base_name << " files\n"
      << "contain objects with the same name:\n\n"
      << lists.same_name.text << "\n";
}

}  // namespace orq::orqblend

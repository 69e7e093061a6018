// PLACEHOLDER: to be replaced by the real table layer.
#include "tables/work_areas.h"
namespace citewalk {
struct WorkAreas::Area {};
WorkAreas::WorkAreas() = default;
WorkAreas::~WorkAreas() = default;
void WorkAreas::SetCancelCheck(CancelCheck check) { cancel_ = std::move(check); }
Status WorkAreas::CreateStructureTable(const std::string&) { return Status::Ok(); }
Status WorkAreas::CreateFromStructure(const std::string&, const std::string&) {
  return Status::Ok();
}
Status WorkAreas::Use(const std::string&) { return Status::Ok(); }
void WorkAreas::Select(const Text&) {}
int WorkAreas::current_area() const { return current_; }
bool WorkAreas::Used() const { return false; }
Status WorkAreas::Append() { return Status::Ok(); }
Status WorkAreas::Replace(const std::string&, const Text&) { return Status::Ok(); }
Status WorkAreas::Replace(const std::string&, const Number&) { return Status::Ok(); }
Status WorkAreas::DeleteAll() { return Status::Ok(); }
Status WorkAreas::Pack() { return Status::Ok(); }
Status WorkAreas::CloseAll() { return Status::Ok(); }
Status WorkAreas::AppendFromText(const std::string&) { return Status::Ok(); }
Status WorkAreas::GoTop() { return Status::Ok(); }
Status WorkAreas::Skip() { return Status::Ok(); }
bool WorkAreas::Eof() const { return true; }
bool WorkAreas::Found() const { return false; }
Status WorkAreas::Locate(const Text&, const std::string&, int) { return Status::Ok(); }
Status WorkAreas::Continue() { return Status::Ok(); }
Text WorkAreas::FieldText(const std::string&) const { return Text(); }
Number WorkAreas::FieldNumber(const std::string&) const { return Number(); }
}  // namespace citewalk

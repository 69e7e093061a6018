// Table set-up (statements 38 to 79): temp.dbf defines, one after another,
// data.dbf (area 1), citing.dbf (area 2) and cited.dbf (area 3); then
// list.txt is loaded into cited.dbf. Ends with area 3 current. Returns false
// when the run ended ("Quit" or cancel).
#ifndef CITEWALK_SETUP_TABLE_SETUP_H_
#define CITEWALK_SETUP_TABLE_SETUP_H_

namespace citewalk {

class FileFacilities;
class StepRunner;
class WorkAreas;

bool SetUpTables(StepRunner& run, WorkAreas& tables, FileFacilities& files);

}  // namespace citewalk

#endif  // CITEWALK_SETUP_TABLE_SETUP_H_

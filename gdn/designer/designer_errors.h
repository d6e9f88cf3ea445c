// The designer's internal error numbers (the toolkit's own are in
// gdn/screen/internal_error.h) and the exit status of a full disk.
#pragma once

namespace orq::gdn {

inline constexpr int ERROR_LOAD_OPEN = 3000;         // ORQ.GET cannot be opened to load
inline constexpr int ERROR_LOAD_SEEK = 3001;         // positioning at the template fails
inline constexpr int ERROR_LOAD_READ = 3002;         // the body cannot be read completely
inline constexpr int ERROR_LOAD_CODE = 3003;         // type, alignment or keywording code unknown
inline constexpr int FULL_DISK_STATUS = 3004;        // exit status after a full disk while saving
inline constexpr int ERROR_SAVE_OPEN = 3005;         // ORQ.GET cannot be opened to save
inline constexpr int ERROR_NAME_LENGTH = 3007;       // a name-length word of 30 or more
inline constexpr int ERROR_SETTINGS_OPEN = 3100;     // ORQ.GDD cannot be opened
inline constexpr int ERROR_SHORT_FILE = 3101;        // ORQ.GDD ends early; ORQ.GET header short
inline constexpr int ERROR_SETTINGS_NAME = 3102;     // settings name too long to be stored
inline constexpr int ERROR_TEMP_CREATE = 3202;       // ORQ.GE$ cannot be created
inline constexpr int ERROR_DELETE_OLD = 3203;        // ORQ.GET cannot be deleted
inline constexpr int ERROR_RENAME_TEMP = 3204;       // ORQ.GE$ cannot be renamed
inline constexpr int ERROR_RECORD_WRITE = 3205;      // writing the template's own object fails
inline constexpr int ERROR_SEEK_END = 3206;          // positioning at the end after the patches
inline constexpr int ERROR_PATCH_LENGTH = 3207;      // patching the body length fails
inline constexpr int ERROR_COPY_WRITE = 3208;        // writing while copying other objects
inline constexpr int ERROR_COPY_READ_HEAD = 3209;    // reading a name or length while copying
inline constexpr int ERROR_COPY_READ_BODY = 3210;    // reading a body or the rest while copying
inline constexpr int ERROR_SEEK_EXTENT = 3211;       // positioning back to patch the extent
inline constexpr int ERROR_UNNAMED_FIELD = 3212;     // a field without a name is to be written
inline constexpr int ERROR_BAD_TAG = 3400;           // an item tag the writer does not write
inline constexpr int ERROR_PARAM_LINE = 3401;        // parameter menu action for a line above 8
inline constexpr int ERROR_LOOP_MODE = 3402;         // design loop in an unknown mode
inline constexpr int ERROR_MODE_TEXTS = 3403;        // mode texts of an unknown mode
inline constexpr int ERROR_DELETE_SELECTION = 3404;  // delete without a selected field
inline constexpr int ERROR_CELL_WRITE = 3405;        // cell written outside the map
inline constexpr int ERROR_CELL_DRAW = 3406;         // frame cell drawn outside the frame
inline constexpr int ERROR_CELL_KIND = 3407;         // cell kind read outside the frame
inline constexpr int ERROR_CELL_CHAR = 3408;         // cell character read outside the frame
inline constexpr int ERROR_COMMITTED_NO_NAME = 3412;
inline constexpr int ERROR_COPY_NO_NAME = 3413;
inline constexpr int ERROR_RELEASE_SELECTION = 3414;
inline constexpr int ERROR_LABEL_SET = 3415;
inline constexpr int ERROR_LAUNCH = 3500;  // wrong arguments or launch switch

}  // namespace orq::gdn

// The error catalogue of the milling add-in's core: the tool store file, the
// job record in the document file and the NC files the person opens and
// saves. One stable enum, its fixed English messages looked up by code, in
// the shared error model (platform/base/result.h). Tests compare codes,
// never wording.
#pragma once

#include "platform/base/result.h"

enum class StrimoError : int {
    // The tool store file (toolstore.dat).
    ToolStoreCannotOpen = 1,    // the file is there but cannot be read (a folder, a path through a file)
    ToolStoreBadCount = 2,      // the first line holds no whole number
    ToolStoreNameTooLong = 3,   // a name line is longer than kMaxToolNameLength
    ToolStoreEmptyName = 4,     // a name line is empty
    ToolStoreBadValues = 5,     // a value line is not a type and ten finite numbers
    ToolStoreTruncated = 6,     // the file ends before the count's tools
    ToolStoreCannotWrite = 7,   // the file cannot be created, written or put in place
    ToolStoreUnsavableName = 8, // a name is empty, too long or holds a line break or a zero byte
    ToolStoreMissing = 9,       // there is no file at the path
    ToolStoreEmptyFile = 10,    // the file holds nothing at all
    ToolStoreExtraLines = 11,   // text follows the count's last tool
    ToolStoreZeroByte = 12,     // a line holds a zero byte, which no line of the store may hold
    ToolStoreTooManyTools = 13, // the count (of any size), or the list to be written, is above kMaxToolCount
    ToolStoreDuplicateName = 14, // a tool has the name of a tool before it (kept under a new name)
    ToolStoreTooLarge = 15,      // the list to be written is larger than the store's reader takes
    ToolStoreNegativeCount = 16, // the count is a whole number below 0
    ToolStoreValueOutOfRange = 17, // a type beyond 32 bits or a value beyond the largest double
    ToolStoreChangedOnDisk = 18,   // another program wrote the file since it was read or written here
    ToolStoreToolTooLarge = 19,    // a diameter, corner radius, cut length or length beyond kLargestToolSize

    // The milling job's record inside the document file.
    JobRecordTruncated = 21,          // a field runs past the end of the record
    JobRecordNoOperations = 22,       // the operation count is below 1
    JobRecordBadActiveOperation = 23, // the active index is neither -1 nor an operation's
    JobRecordNegativeLength = 24,     // a name length or feature count is negative
    JobRecordBadFeatureType = 25,     // a feature type other than 0 (pocket) or 1 (contour)
    JobRecordBadFeatureRecord = 26,   // a feature's own record does not read
    JobRecordNonFiniteOrigin = 27,    // an origin coordinate is not a finite number
    JobRecordTrailingBytes = 28,      // bytes follow the last operation
    JobRecordUnstorableOrigin = 29,   // an origin coordinate is not a number the record can keep

    // Opening and saving NC files.
    NcFileCancelled = 41,       // the person cancelled the file dialog
    NcFileNoJob = 42,           // the document has no milling job
    NcFileProgramFailed = 43,   // the program could not be made (a feature without a machine, a refused block)
    NcFileCannotWrite = 44,     // the file cannot be written
    NcFileCannotOpen = 45,      // the file cannot be read
    NcFileNoPostprocessor = 46, // no postprocessor plug-in is loaded to read with
    NcFileNothingDrawn = 47,    // the file was read, but not one move could be drawn from it
    NcFileNoOperation = 48,     // Save NC File: the job has no active operation
    NcFileNoToolpath = 49,      // Save NC File: the active operation has no toolpath to write
    NcFileStoreUnreadable = 50, // the tool store or machine store a program is written with cannot be read

    // The transfer to the driver (KVL.ini, the NC file it names, the driver).
    TransferNoSettings = 61,         // there is no KVL.ini in the folder
    TransferSettingsCannotOpen = 62, // KVL.ini is there but cannot be read
    TransferNoDriver = 63,           // KVL.ini names no driver program on its first line
    TransferNoJob = 64,              // the drawing has no milling job
    TransferPhaseGone = 65,          // the chosen phase is no longer in the job
    TransferProgramFailed = 66,      // the phase's NC program could not be made
    TransferCannotWrite = 67,        // the NC file cannot be written
    TransferDriverNotStarted = 68,   // the driver program could not be started
    TransferBadNcFileName = 69,      // KVL.ini names an NC file with folder parts (it must lie in the folder)
};

// The fixed English message of a code.
const char* StrimoErrorMessage(StrimoError code);

// The catalogue of these codes in the shared error model.
const ErrorCatalogue& CatalogueOf(StrimoError code);

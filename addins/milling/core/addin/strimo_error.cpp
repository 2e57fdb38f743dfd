// Messages of the milling add-in core's error codes.
#include "addins/milling/core/addin/strimo_error.h"

// The switch has no default label, so each enumerator reaches its own case and only values outside
// the enum fall through to the text after the switch.
const char* StrimoErrorMessage(StrimoError code)
{
    switch (code) {
    case StrimoError::ToolStoreCannotOpen: return "the tool store file cannot be opened";
    case StrimoError::ToolStoreBadCount: return "the tool store does not begin with a tool count";
    // The limit is written into the text rather than read from kMaxToolNameLength, so changing
    // that constant means changing this message too.
    case StrimoError::ToolStoreNameTooLong: return "a tool name in the tool store is longer than 1023 characters";
    case StrimoError::ToolStoreEmptyName: return "a tool in the tool store has no name";
    case StrimoError::ToolStoreBadValues: return "a tool in the tool store does not have a type and ten numbers";
    case StrimoError::ToolStoreTruncated: return "the tool store ends before its last tool";
    case StrimoError::ToolStoreCannotWrite: return "the tool store file cannot be written";
    // This is the writing side of the name checks: it covers names the store could not read back,
    // while the cases above are about a file being read.
    case StrimoError::ToolStoreUnsavableName: return "a tool name is empty, too long or holds a line break or a zero byte";
    case StrimoError::ToolStoreMissing: return "there is no tool store file";
    case StrimoError::ToolStoreEmptyFile: return "the tool store file is empty";
    case StrimoError::ToolStoreExtraLines: return "text follows the last tool of the count";
    case StrimoError::ToolStoreZeroByte: return "a line of the tool store holds a zero byte";
    // As with the name limit, 100000 is fixed in the text and must follow kMaxToolCount if that
    // bound ever changes.
    case StrimoError::ToolStoreTooManyTools: return "the tool count is above 100000, the most a tool store holds";
    case StrimoError::ToolStoreDuplicateName: return "a tool has the name of a tool before it in the tool store";
    // The 64 MiB figure is likewise written into the text and has to follow the bound the store's
    // reader takes.
    case StrimoError::ToolStoreTooLarge: return "the tool list is larger than a tool store may be (64 MiB)";
    case StrimoError::ToolStoreNegativeCount: return "the tool count is below 0";
    case StrimoError::ToolStoreValueOutOfRange:
        // The value range is stated approximately because it is the double limit, written for a
        // person, not for tests.
        return "a tool in the tool store has a number out of range (a type beyond 32 bits, or a value beyond "
               "about 1.8e308)";
    case StrimoError::ToolStoreChangedOnDisk:
        return "the tool store file was changed by another program since it was read here";
    case StrimoError::ToolStoreToolTooLarge:
        // The 99999.999 bound in this text must follow kLargestToolSize; the message ties it to
        // what an NC program holds.
        return "a tool in the tool store is larger than any feature can machine (a diameter, radius, cut length or "
               "length above 99999.999, the largest number an NC program holds)";

    case StrimoError::JobRecordTruncated: return "the milling job's record ends too early";
    case StrimoError::JobRecordNoOperations: return "the milling job's record holds no operation";
    case StrimoError::JobRecordBadActiveOperation: return "the milling job's active operation does not exist";
    case StrimoError::JobRecordNegativeLength: return "the milling job's record holds a negative length or count";
    case StrimoError::JobRecordBadFeatureType: return "the milling job's record holds a feature of an unknown type";
    case StrimoError::JobRecordBadFeatureRecord: return "a milling feature's record cannot be read";
    case StrimoError::JobRecordNonFiniteOrigin: return "an operation's origin is not a number";
    case StrimoError::JobRecordTrailingBytes: return "the milling job's record has bytes after its last operation";
    case StrimoError::JobRecordUnstorableOrigin:
        // The origin limit here is the 3.4e38 range; RefusedCoordinateText in the operation panel
        // quotes the same figure, so the two texts must change together.
        return "an operation's origin is not a number the drawing can keep (a finite number of at most 3.4e38)";

    case StrimoError::NcFileCancelled: return "the file dialog was cancelled";
    case StrimoError::NcFileNoJob: return "the document has no milling job";
    case StrimoError::NcFileProgramFailed: return "the NC program cannot be made";
    case StrimoError::NcFileCannotWrite: return "the NC file cannot be written";
    case StrimoError::NcFileCannotOpen: return "the NC file cannot be opened";
    case StrimoError::NcFileNoPostprocessor: return "no postprocessor plug-in is loaded, so NC files cannot be read";
    case StrimoError::NcFileNothingDrawn: return "no move could be drawn from the NC file";
    case StrimoError::NcFileNoOperation: return "the milling job has no active operation to save the NC program of";
    case StrimoError::NcFileNoToolpath: return "the active operation has no toolpath to write as an NC program";
    case StrimoError::NcFileStoreUnreadable:
        return "a store the NC program is written with cannot be read, so the program is not written";

    case StrimoError::TransferNoSettings: return "there is no driver settings file KVL.ini";
    case StrimoError::TransferSettingsCannotOpen: return "the driver settings file KVL.ini cannot be read";
    case StrimoError::TransferNoDriver: return "KVL.ini names no driver program on its first line";
    case StrimoError::TransferNoJob: return "the drawing has no milling job";
    case StrimoError::TransferPhaseGone: return "the chosen phase is no longer in the milling job";
    case StrimoError::TransferProgramFailed: return "the phase's NC program cannot be made";
    case StrimoError::TransferCannotWrite: return "the NC file for the driver cannot be written";
    case StrimoError::TransferDriverNotStarted: return "the driver program cannot be started";
    case StrimoError::TransferBadNcFileName:
        // The text states the rule the transfer applies: the name on KVL.ini's second line is
        // refused when it holds folder parts, rather than being followed.
        return "KVL.ini names an NC file with folder parts on its second line; it must be a plain file name, "
               "written in the folder of KVL.ini";
    }
    // Reached for any integer cast to StrimoError that names no enumerator, such as 0, 20, 40 or
    // 70, which are the gaps between the groups.
    return "unknown error";
}

namespace {
// Adapts the catalogue's int-based lookup to the typed enum. The cast accepts any int, and values
// without a case end at "unknown error".
const char* MessageOfValue(int code) { return StrimoErrorMessage(static_cast<StrimoError>(code)); }
// A single catalogue serves every code, pairing the group name with the lookup above.
const ErrorCatalogue kCatalogue{"milling add-in", MessageOfValue};
} // namespace

// The parameter is unnamed because every code gets the same catalogue; the overload on the enum
// type lets a code's catalogue be chosen by its type alone.
const ErrorCatalogue& CatalogueOf(StrimoError) { return kCatalogue; }

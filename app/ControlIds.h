#pragma once

namespace tarnwick {

// Numeric ids of the main dialog's controls. Tests find a control by its id.
enum ControlId : int {
    kNoId = 0,
    IDC_LIST = 1000,
    IDC_ADD = 1001,
    IDC_READ = 1002,
    IDC_DELETE = 1003,
    IDC_DELETE_ALL = 1004,
    IDC_OPEN = 1005,
    IDC_GENERATE = 1006,
    IDC_INPUT_GROUP = 1007,
    IDC_SERIAL_LABEL = 1008,
    IDC_CONFIRM_LABEL = 1009,
    IDC_MANUAL = 1010,
    IDC_READ_METHOD = 1011,
    IDC_SERIAL = 1012,
    IDC_CONFIRM = 1013,
    IDC_PATH = 1014,
    IDC_FEATURE1_LABEL = 2002,
    IDC_FEATURE1 = 2003,
    IDC_FEATURE2_LABEL = 2006,
    IDC_FEATURE2 = 2007,
    IDC_FEATURE3_LABEL = 2008,
    IDC_FEATURE3 = 2009,
};

}  // namespace tarnwick

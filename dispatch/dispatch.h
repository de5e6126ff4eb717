// File recognition and hand-over: the IFC release of a file from its
// header's FILE_SCHEMA record, and Kelvane's file-type handler that hands
// the file to the add-on of that release.
#pragma once

#include "dispatch/file_dispatch.h"
#include "dispatch/schema_recognition.h"

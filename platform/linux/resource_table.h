#pragma once
// The resources linked into the executable. The build generates the table for each program from
// the resource list; the last entry has a null type.

struct ResourceEntry {
    const char* type;  // named type, upper case
    unsigned id;
    const unsigned char* begin;
    const unsigned char* end;
};

extern const ResourceEntry kResourceTable[];

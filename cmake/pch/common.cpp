// The source the common precompiled header is built with; the header is shared by the other
// targets.

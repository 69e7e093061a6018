"""Runs of the real binary under faults, hostile input and interruptions."""

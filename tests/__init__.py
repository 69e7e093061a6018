"""citewalk end-to-end suites in Python: run as python3 -m tests.<folder>.<module> from the source root."""

"""Tables left on disk, read by real DBF readers."""

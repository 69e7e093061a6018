"""make install into a staging folder."""

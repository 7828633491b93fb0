# placeholder module being written

def pictures():
    return []

// The article feed: requests to the news service, paging, rows, pictures and links.
#include "news/NewsViewController.h"

void NewsViewController::fetchNewsFirstPage() {}

void NewsViewController::fetchMoreNews() {}
